/*
 * Draws the backdrop tiles and, for each scenery style, two line pictures of the road's left half
 * whose moving segments light up in turn. linePicture paints car ghosts, divider, edge and scenery
 * while the lcd functions record the boxes of lit segments. addLinePictures needs both frames at
 * once: switchableSegments compares their boxes and alpha values to find what only one frame
 * lights, and segmentIndex turns the result into JSON stored beside the picture. Positions come
 * from Layout.h through laneCentre and cellTop, so the road follows the car cells.
 */
#include "RoadsideArt.h"

#include "CarArt.h"
#include "Layout.h"
#include "Lcd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace assetgen {
namespace {

using lcd::PathFn;

// How far past a segment's own pixels its parts reach, in pixels.
constexpr int kReach = 2;
// Rows per rectangle of a segment's ink.
constexpr int kInkBand = 4;

// Roadside objects per picture. Because the number is even, each frame lights three of them.
constexpr int kSlots = 6;
// Last picture row the road may use: the top of the pad strip's printed frame.
constexpr double kRoadBottomRow =
    layout::kLineHeight - (4 * layout::kScale + layout::kPadHeight - layout::kPlayerCarHeight - 4) - 4;

// Centre (picture x) of a cell's drawing in lane 0 and lane 1 for a row. Lane 0 takes the mean of its
// own place and the mirror of lane 2, since one mirrored picture serves both sides.
double laneCentre(int row, int lane) {
    // In row 0 the drawing's centre is 148 / 2 + 4 = 78. Lane 0 stands at 600 + 78 = 678 and the
    // mirror of lane 2 at 2004 - 1310 = 694; their mean 686 plus the 440 px offset gives 1126.
    // Lane 1 lands on the road's axis, 1002 + 440 = 1442, which is the picture's right edge.
    const layout::RowBox& box = layout::kCarRows[row];
    const double c = box.artCentreX();
    const double lane0 = layout::kCellX[row][0] * layout::kScale + c;
    const double lane2Mirror = 2 * layout::kRoadAxis - (layout::kCellX[row][2] * layout::kScale + c);
    const double roadX = lane == 0 ? (lane0 + lane2Mirror) / 2 : layout::kCellX[row][1] * layout::kScale + c;
    return roadX + layout::kLineOffset;
}

// Top of a cell's drawing in picture rows (the picture's top is the screen's top).
double cellTop(int row) {
    const layout::RowBox& box = layout::kCarRows[row];
    // Cell positions count upwards from the bottom, picture rows downwards from the top. Row 3
    // gives 764 - (184 + 48 + 160) = 372.
    return layout::kLineHeight - (layout::kCellY[row] * layout::kScale + box.artBottomMargin + box.artHeight);
}

double cellMiddle(int row) {
    return cellTop(row) + layout::kCarRows[row].artHeight / 2.0;
}

// A straight line through two (y, x) points, as x of y.
struct Rail {
    // A point on the line and the change of x per picture row.
    double x0, y0, slope;
    double at(double y) const { return x0 + slope * (y - y0); }
};

// Row 0 gives x = 1126 - 316 / 2 = 968 at y = 70, and row 3 gives 962 - 480 / 2 = 722 at y = 452,
// so the edge moves left by about 0.64 px per row. Rows 1 and 2 have no influence.
Rail roadEdge() {
    // Half a lane spacing left of the lane-0 cells of rows 0 and 3.
    auto edgeAt = [](int row) { return laneCentre(row, 0) - (laneCentre(row, 1) - laneCentre(row, 0)) / 2; };
    const double y0 = cellMiddle(0), y3 = cellMiddle(3);
    return {edgeAt(0), y0, (edgeAt(3) - edgeAt(0)) / (y3 - y0)};
}

// Built like roadEdge, but through the midpoints between lanes 0 and 1: x = 1284 in row 0 and 1202
// in row 3.
Rail laneDivider() {
    auto dividerAt = [](int row) { return (laneCentre(row, 0) + laneCentre(row, 1)) / 2; };
    const double y0 = cellMiddle(0), y3 = cellMiddle(3);
    return {dividerAt(0), y0, (dividerAt(3) - dividerAt(0)) / (y3 - y0)};
}

// Depth of a slot along the road: 0 far (top) .. 1 near (bottom).
double slotY(double t) {
    // The exponent above 1 crowds the slots together at the far end: t = 0, 0.5 and 1 give about
    // 30, 282 and 750.
    return 30 + 720 * std::pow(t, 1.35);
}
// Size factor of an object at the same depth `t`, growing evenly from 0.35 to 1.3.
double slotScale(double t) {
    return 0.35 + 0.95 * t;
}

// The corners must follow the outline in turn, or the sides would cross. It only appends to the
// path, so a caller can combine it with other shapes, as the billboard does.
void quad(cairo_t* c, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
          double y3) {
    cairo_move_to(c, x0, y0);
    cairo_line_to(c, x1, y1);
    cairo_line_to(c, x2, y2);
    cairo_line_to(c, x3, y3);
    cairo_close_path(c);
}

void drawEdge(cairo_t* cr, int frame) {
    const Rail edge = roadEdge();
    // The solid edge line, lit in both frames.
    lcd::segment(
        cr,
        [&](cairo_t* c) {
            // The line widens from 6 px at the top to 12 px at the bottom. Both frames record the
            // same box for it, which is how switchableSegments recognises it as not switchable.
            quad(c, edge.at(0) - 3, 0, edge.at(0) + 3, 0, edge.at(layout::kLineHeight) + 6,
                 layout::kLineHeight, edge.at(layout::kLineHeight) - 6, layout::kLineHeight);
        },
        true);
    // Rumble blocks just outside it, alternate blocks lit in each frame.
    const int blocks = 12;
    for (int k = 0; k < blocks; ++k) {
        // A block starts 8 px above its slot and ends 14 px above the next one, which leaves 6 px
        // between neighbours.
        const double ya = slotY(static_cast<double>(k) / blocks) - 8;
        const double yb = slotY(static_cast<double>(k + 1) / blocks) - 14;
        // Blocks of 4 px or less are left out. The far slot is the tightest, about 25 rows for a
        // block of 19, so with 12 blocks none is dropped; with many more the far ones would be.
        if (yb <= ya + 4) {
            continue;
        }
        // The width follows y for the perspective, from 8 px at the top of the picture to 34 px at
        // the bottom.
        const double wa = 8 + 26 * ya / layout::kLineHeight;
        const double wb = 8 + 26 * yb / layout::kLineHeight;
        const double gap = 8;
        lcd::segment(
            cr,
            [&](cairo_t* c) {
                quad(c, edge.at(ya) - gap - wa, ya, edge.at(ya) - gap, ya, edge.at(yb) - gap, yb,
                     edge.at(yb) - gap - wb, yb);
            },
            k % 2 == frame);
    }
}

void drawDivider(cairo_t* cr, int frame) {
    const Rail divider = laneDivider();
    const int dashes = 8;
    for (int k = 0; k < dashes; ++k) {
        // A dash fills its slot from 15 to 75 percent and leaves the rest as a gap. The nearest
        // dash would start at about row 649, below the clip that linePicture sets at 604, so it
        // neither shows nor leaves a box.
        const double ya = slotY((k + 0.15) / dashes);
        const double yb = slotY((k + 0.75) / dashes);
        const double wa = 5 + 9 * ya / layout::kLineHeight;
        const double wb = 5 + 9 * yb / layout::kLineHeight;
        // The parity is the reverse of the rumble blocks': frame 0 lights the odd dashes but the
        // even blocks.
        lcd::segment(
            cr,
            [&](cairo_t* c) {
                quad(c, divider.at(ya) - wa, ya, divider.at(ya) + wa, ya, divider.at(yb) + wb, yb,
                     divider.at(yb) - wb, yb);
            },
            (k + 1) % 2 == frame);
    }
}

void drawCellGhosts(cairo_t* cr) {
    for (int row = 0; row < 4; ++row) {
        const layout::RowBox& box = layout::kCarRows[row];
        // Lanes 0 and 1 are enough. The mirrored picture supplies lane 2 and the half of lane 1
        // that lies beyond this picture's right edge.
        for (int lane = 0; lane < 2; ++lane) {
            CarArt::drawGhostCell(cr, laneCentre(row, lane) - box.artWidth / 2.0, cellTop(row), box.artWidth,
                                  box.artHeight);
        }
    }
}

// One roadside object with its bottom-right corner at (right, base), `s` the perspective scale.
using ObjectFn = std::function<void(cairo_t*, double right, double base, double s, bool lit)>;

void rectAt(cairo_t* c, double x, double y, double w, double h, double r = 2) {
    lcd::roundedRect(c, x, y, w, h, r);
}

void triangle(cairo_t* c, double x0, double y0, double x1, double y1, double x2, double y2) {
    cairo_move_to(c, x0, y0);
    cairo_line_to(c, x1, y1);
    cairo_line_to(c, x2, y2);
    cairo_close_path(c);
}

// One painter per style, at the index used in the file names, so the order is fixed. Each measures
// from `right` and `base`, multiplies its lengths by `s` (some corner radii stay fixed) and gives
// the same `lit` to all its parts, so that an object switches as a whole.
const ObjectFn kStyles[RoadsideArt::kStyleCount] = {
    // 0: reflector posts.
    [](cairo_t* cr, double r, double b, double s, bool lit) {
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, r - 16 * s, b - 80 * s, 16 * s, 80 * s, 3 * s); }, lit);
        // The head is wider than the post and sticks out 6 * s beyond `right`.
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, r - 22 * s, b - 100 * s, 28 * s, 14 * s, 3 * s); }, lit);
    },
    // 1: pine trees.
    [](cairo_t* cr, double r, double b, double s, bool lit) {
        const double cx = r - 45 * s;
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, cx - 7 * s, b - 28 * s, 14 * s, 28 * s, 1); }, lit);
        for (int tier = 0; tier < 3; ++tier) {
            // Tiers widen downwards. Each is 52 * s high and starts 38 * s below the one above, so
            // they overlap by 14 * s and leave no gap.
            const double top = b - (150 - tier * 38) * s;
            const double half = (22 + tier * 12) * s;
            lcd::segment(
                cr,
                [&](cairo_t* c) { triangle(c, cx, top, cx + half, top + 52 * s, cx - half, top + 52 * s); },
                lit);
        }
    },
    // 2: street lamps leaning over the road.
    [](cairo_t* cr, double r, double b, double s, bool lit) {
        const double x = r - 30 * s;
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, x - 5 * s, b - 170 * s, 10 * s, 170 * s, 2); }, lit);
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, x - 5 * s, b - 176 * s, 40 * s, 8 * s, 2); }, lit);
        // The lamp's head ends 16 * s beyond `right`, towards the road.
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, x + 24 * s, b - 172 * s, 22 * s, 12 * s, 4 * s); }, lit);
    },
    // 3: city blocks with windows.
    [](cairo_t* cr, double r, double b, double s, bool lit) {
        lcd::segment(
            cr,
            [&](cairo_t* c) {
                // Under the even-odd rule a window inside the wall stays empty, but one that stuck
                // out would be painted there. The grid keeps inside, ending 10 * s from the right
                // side and 20 * s above the base. The rule does not leak into later shapes, since
                // the lcd functions save and restore the state around the path.
                cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
                rectAt(c, r - 90 * s, b - 170 * s, 90 * s, 170 * s, 2);
                for (int row = 0; row < 5; ++row) {
                    for (int col = 0; col < 3; ++col) {
                        rectAt(c, r - (80 - col * 27) * s, b - (158 - row * 30) * s, 16 * s, 18 * s, 1);
                    }
                }
            },
            lit);
    },
    // 4: palm trees.
    [](cairo_t* cr, double r, double b, double s, bool lit) {
        const double x = r - 40 * s;
        lcd::strokeSegment(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, x - 10 * s, b);
                cairo_curve_to(c, x - 14 * s, b - 60 * s, x + 4 * s, b - 110 * s, x + 10 * s, b - 140 * s);
            },
            10 * s, lit);
        for (int leaf = 0; leaf < 4; ++leaf) {
            // Leaves 0 and 1 bend left, 2 and 3 right. `lift` is taken off the height above the
            // base, so the odd leaf of each pair hangs 18 * s lower.
            const double dir = leaf < 2 ? -1 : 1;
            const double lift = leaf % 2 == 0 ? 0 : 18;
            lcd::strokeSegment(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, x + 10 * s, b - 142 * s);
                    cairo_curve_to(c, x + (10 + dir * 20) * s, b - (165 - lift) * s, x + (10 + dir * 45) * s,
                                   b - (150 - lift) * s, x + (10 + dir * 55) * s, b - (120 - lift) * s);
                },
                7 * s, lit);
        }
    },
    // 5: wooden fence sections.
    [](cairo_t* cr, double r, double b, double s, bool lit) {
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, r - 110 * s, b - 60 * s, 10 * s, 60 * s, 1); }, lit);
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, r - 10 * s, b - 60 * s, 10 * s, 60 * s, 1); }, lit);
        // The rails reach 4 * s into both posts, so the section holds together.
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, r - 104 * s, b - 52 * s, 98 * s, 9 * s, 1); }, lit);
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, r - 104 * s, b - 28 * s, 98 * s, 9 * s, 1); }, lit);
    },
    // 6: traffic cones.
    [](cairo_t* cr, double r, double b, double s, bool lit) {
        const double cx = r - 26 * s;
        lcd::segment(
            cr,
            [&](cairo_t* c) {
                cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
                triangle(c, cx, b - 70 * s, cx + 20 * s, b - 8 * s, cx - 20 * s, b - 8 * s);
                // The band has to stay within the cone's sides, or even-odd would paint the
                // excess. At 42 * s above the base the cone is about 9.03 * s to each side and the
                // band 9 * s.
                quad(c, cx - 9 * s, b - 42 * s, cx + 9 * s, b - 42 * s, cx + 12 * s, b - 32 * s, cx - 12 * s,
                     b - 32 * s);
            },
            lit);
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, cx - 28 * s, b - 8 * s, 56 * s, 8 * s, 1); }, lit);
    },
    // 7: billboards on two legs with an arrow.
    [](cairo_t* cr, double r, double b, double s, bool lit) {
        lcd::segment(
            cr,
            [&](cairo_t* c) {
                cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
                rectAt(c, r - 130 * s, b - 140 * s, 130 * s, 76 * s, 3);
                quad(c, r - 110 * s, b - 108 * s, r - 50 * s, b - 108 * s, r - 50 * s, b - 96 * s,
                     r - 110 * s, b - 96 * s);
                // The arrow's head and shaft only touch, at r - 50 * s. Where they overlapped,
                // board, shaft and head would count three times and the spot would be filled
                // again.
                triangle(c, r - 50 * s, b - 122 * s, r - 20 * s, b - 102 * s, r - 50 * s, b - 82 * s);
            },
            lit);
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, r - 110 * s, b - 64 * s, 10 * s, 64 * s, 1); }, lit);
        lcd::segment(
            cr, [&](cairo_t* c) { rectAt(c, r - 30 * s, b - 64 * s, 10 * s, 64 * s, 1); }, lit);
    },
};

void drawScenery(cairo_t* cr, int style, int frame) {
    const Rail edge = roadEdge();
    for (int slot = 0; slot < kSlots; ++slot) {
        const double t = (slot + 0.5) / kSlots;
        const double base = slotY(t);
        const double s = slotScale(t);
        // Objects stand 44 * s outside the edge to clear the rumble blocks: at the nearest slot
        // that is about 54 px, where the blocks reach about 39. `style` is not checked and must be
        // a valid index of kStyles.
        kStyles[style](cr, edge.at(base) - 44 * s, base, s, slot % 2 == frame);
    }
}

// Small repeatable noise so the glass is not a flat colour; the same seed gives the same tile.
void addGrain(Canvas& canvas, double strength) {
    // Cairo has to finish pending drawing before the pixels are touched directly, and the
    // mark_dirty call at the end tells it that they changed.
    cairo_surface_flush(canvas.surface());
    unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    uint32_t state = 0x2545F491u;
    for (int y = 0; y < canvas.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < canvas.width(); ++x) {
            // A linear congruential step that relies on unsigned wrap-around at 32 bits. The top
            // byte is used because the low bits of such a generator repeat after short periods.
            state = state * 1664525u + 1013904223u;
            // With strength 6, byte 0 gives -3, 128 gives 0 and 255 gives 3. The cast cuts towards
            // zero, so only the two end values reach 3 either way.
            const int delta = static_cast<int>(((state >> 24) & 0xff) * strength / 255.0 - strength / 2);
            uint32_t pixel = row[x];
            int channels[3] = {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                               static_cast<int>(pixel & 0xff)};
            // One delta for all three channels shifts brightness rather than colour. Alpha is left
            // alone, so the picture must be opaque: in premultiplied pixels a channel may not
            // exceed its alpha.
            for (int& channel : channels) {
                channel = channel + delta < 0 ? 0 : (channel + delta > 255 ? 255 : channel + delta);
            }
            row[x] = (pixel & 0xff000000u) | (static_cast<uint32_t>(channels[0]) << 16) |
                     (static_cast<uint32_t>(channels[1]) << 8) | static_cast<uint32_t>(channels[2]);
        }
    }
    cairo_surface_mark_dirty(canvas.surface());
}

} // namespace

Canvas RoadsideArt::backdropTile(bool backlight) {
    Canvas tile(layout::kTileWidth, layout::kTileHeight);
    cairo_t* cr = tile.cr();
    const Rgba top = backlight ? lcd::kBacklightTop : lcd::kGlassTop;
    const Rgba bottom = backlight ? lcd::kBacklightBottom : lcd::kGlassBottom;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, layout::kTileHeight);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    // The context keeps its own reference to the pattern, so this one can be released.
    cairo_pattern_destroy(gradient);
    if (backlight) {
        // The lamp sits under the bottom edge of the glass.
        cairo_pattern_t* glow =
            cairo_pattern_create_linear(0, layout::kTileHeight, 0, layout::kTileHeight - 360);
        // The glow fades from 35 percent at the bottom edge to nothing 360 px higher. Cairo's
        // gradients continue their end colour by default, so the rows above that stay unchanged.
        cairo_pattern_add_color_stop_rgba(glow, 0, 0.80, 1.0, 0.95, 0.35);
        cairo_pattern_add_color_stop_rgba(glow, 1, 0.80, 1.0, 0.95, 0.0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    }
    // The grain comes last, because the opaque gradient would cover it.
    addGrain(tile, 6);
    return tile;
}

void RoadsideArt::addBackdropTiles(Artwork& art) {
    art.sheet(4).add("bg_normal.png", backdropTile(false));
    art.sheet(4).add("bg_backlight.png", backdropTile(true));
}

Canvas RoadsideArt::linePicture(int style, int frame, std::vector<lcd::PixelBox>* lit) {
    Canvas picture(layout::kLineWidth, layout::kLineHeight);
    cairo_t* cr = picture.cr();
    // Recording has to start before the first segment is painted. With a null `lit` nothing is
    // recorded.
    lcd::recordLitBoxes(cr, lit);
    // Nothing of the road runs into the control pad strip at the bottom of the dial.
    cairo_rectangle(cr, 0, 0, layout::kLineWidth, kRoadBottomRow);
    // The limit works out at 764 - 156 - 4 = 604 rows. Recorded boxes are cut to this clip too,
    // which keeps them inside the picture when switchableSegments uses them as pixel indices.
    cairo_clip(cr);
    drawCellGhosts(cr);
    drawDivider(cr, frame);
    drawEdge(cr, frame);
    drawScenery(cr, style, frame);
    // Detaches the caller's vector, so that later drawing on the returned picture cannot write to
    // it.
    lcd::recordLitBoxes(cr, nullptr);
    return picture;
}

std::vector<RoadsideArt::Segment>
RoadsideArt::switchableSegments(const Canvas& here, const Canvas& there,
                                const std::vector<lcd::PixelBox>& litHere,
                                const std::vector<lcd::PixelBox>& litThere) {
    // Both pictures must have the same size, and the box lists must have been recorded while they
    // were drawn. An exact comparison is enough, because both frames compute the same geometry and
    // differ only in what is lit.
    std::vector<lcd::PixelBox> boxes;
    for (const lcd::PixelBox& box : litHere) {
        if (std::find(litThere.begin(), litThere.end(), box) == litThere.end()) {
            boxes.push_back(box);
        }
    }
    // Segments that share pixels go off together: half a segment is never switched off.
    for (bool joined = true; joined;) {
        // Each merge starts the search again, since the grown box may overlap one already passed
        // over. {0, 0, 10, 10} and {8, 5, 10, 10} become {0, 0, 18, 15}. A merge removes one box,
        // so the loop ends.
        joined = false;
        for (size_t i = 0; i < boxes.size() && !joined; ++i) {
            for (size_t j = i + 1; j < boxes.size() && !joined; ++j) {
                if (!boxes[i].overlaps(boxes[j])) {
                    continue;
                }
                const int x0 = std::min(boxes[i].x, boxes[j].x), y0 = std::min(boxes[i].y, boxes[j].y);
                const int x1 = std::max(boxes[i].x + boxes[i].width, boxes[j].x + boxes[j].width);
                const int y1 = std::max(boxes[i].y + boxes[i].height, boxes[j].y + boxes[j].height);
                boxes[i] = {x0, y0, x1 - x0, y1 - y0};
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
        }
    }
    std::sort(boxes.begin(), boxes.end(), [](const lcd::PixelBox& a, const lcd::PixelBox& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });

    // Which pixels each frame darkens more than the other. A segment's parts reach a little past its own
    // pixels, so that a picture drawn smaller (each screen pixel blending neighbouring picture pixels) has
    // no rim of the segment left around them; they never take in a pixel that the other frame darkens.
    const int width = here.width(), height = here.height();
    std::vector<uint8_t> mine(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    std::vector<uint8_t> theirs(mine.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The ghosts are equal in both frames and cancel out, which leaves ink and shadow.
            const int difference = here.alphaAt(x, y) - there.alphaAt(x, y);
            mine[static_cast<size_t>(y) * width + x] = difference > 0;
            theirs[static_cast<size_t>(y) * width + x] = difference < 0;
        }
    }
    const std::vector<uint8_t> own = mine; // before it reaches further
    // Pass 0 spreads sideways and pass 1 up and down, so a lone pixel grows to a square of 5 by 5.
    // Each pass reads from a copy; reading `mine` itself would let a pixel just set spread on
    // along the row.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<uint8_t> before = mine;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t near = 0;
                for (int d = -kReach; d <= kReach && !near; ++d) {
                    const int nx = pass == 0 ? x + d : x, ny = pass == 0 ? y : y + d;
                    near = nx >= 0 && ny >= 0 && nx < width && ny < height &&
                           before[static_cast<size_t>(ny) * width + nx];
                }
                mine[static_cast<size_t>(y) * width + x] = near;
            }
        }
    }

    // The parts: the runs of each row of the box that hold such pixels and none the other frame darkens
    // (a neighbour's dash may run past the box's corner), the runs of rows that match joined into one
    // rectangle.
    std::vector<Segment> segments;
    for (const lcd::PixelBox& box : boxes) {
        Segment segment{box, {}, {}};
        std::vector<lcd::PixelBox> open; // parts that may still grow downwards
        for (int y = box.y; y < box.y + box.height; ++y) {
            std::vector<lcd::PixelBox> row;
            for (int x = box.x; x < box.x + box.width;) {
                bool holds = false;
                const int start = x;
                // A run takes in neutral pixels as well and is kept whole if at least one is
                // marked in `mine`. In a box from x = 10 to 19 with the other frame's pixel at 15
                // and a marked one at 12, this row gives {10, y, 5, 1} and drops 16 to 19.
                for (; x < box.x + box.width && !theirs[static_cast<size_t>(y) * width + x]; ++x) {
                    holds |= mine[static_cast<size_t>(y) * width + x] != 0;
                }
                if (holds) {
                    row.push_back({start, y, x - start, 1});
                }
                // The inner loop did not move, so x stands on a pixel of the other frame. It has
                // to be stepped over, or the loop would never end.
                if (x == start) {
                    ++x;
                }
            }
            std::vector<lcd::PixelBox> stillOpen;
            for (lcd::PixelBox& run : row) {
                // `open` holds just the parts that reached the previous row, so a run with the
                // same x and width continues one without a gap.
                auto above = std::find_if(open.begin(), open.end(), [&](const lcd::PixelBox& part) {
                    return part.x == run.x && part.width == run.width;
                });
                if (above != open.end()) {
                    run = {above->x, above->y, above->width, above->height + 1};
                    open.erase(above);
                }
                stillOpen.push_back(run);
            }
            // Whatever is left in `open` found no match in this row and is finished.
            segment.parts.insert(segment.parts.end(), open.begin(), open.end());
            open = std::move(stillOpen);
        }
        // Parts that reach the last row of the box are still open here.
        segment.parts.insert(segment.parts.end(), open.begin(), open.end());
        // Where the segment's own pixels lie, band by band: what decides whether it crosses a text.
        for (int y0 = box.y; y0 < box.y + box.height; y0 += kInkBand) {
            // A `maxX` of -1 marks a band without pixels of this segment. Tight bounds per band
            // turn a slanted segment into a staircase of narrow rectangles instead of one wide
            // box.
            int minX = box.x + box.width, maxX = -1, minY = y0 + kInkBand, maxY = -1;
            for (int y = y0; y < std::min(y0 + kInkBand, box.y + box.height); ++y) {
                for (int x = box.x; x < box.x + box.width; ++x) {
                    if (own[static_cast<size_t>(y) * width + x]) {
                        minX = std::min(minX, x);
                        maxX = std::max(maxX, x);
                        minY = std::min(minY, y);
                        maxY = std::max(maxY, y);
                    }
                }
            }
            if (maxX >= 0) {
                segment.ink.push_back({minX, minY, maxX - minX + 1, maxY - minY + 1});
            }
        }
        // A box that yields no part has nothing to switch and is left out.
        if (!segment.parts.empty()) {
            // Parts were added in the order in which they ended; this puts them in the order of
            // their tops.
            std::sort(segment.parts.begin(), segment.parts.end(),
                      [](const lcd::PixelBox& a, const lcd::PixelBox& b) {
                          return a.y != b.y ? a.y < b.y : a.x < b.x;
                      });
            segments.push_back(std::move(segment));
        }
    }
    return segments;
}

std::string RoadsideArt::segmentIndex(int width, int height, const std::vector<Segment>& segments) {
    // Boxes are written as x, y, width, height: {4, 5, 6, 7} becomes [4, 5, 6, 7].
    auto array = [](const lcd::PixelBox& box) {
        return "[" + std::to_string(box.x) + ", " + std::to_string(box.y) + ", " + std::to_string(box.width) +
               ", " + std::to_string(box.height) + "]";
    };
    std::string text = "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
                       ", \"segments\": [";
    // The separator goes before each entry but the first, since JSON allows no trailing comma.
    // With no segments the array still closes correctly as empty.
    for (size_t i = 0; i < segments.size(); ++i) {
        text +=
            std::string(i == 0 ? "\n" : ",\n") + "  {\"box\": " + array(segments[i].box) + ", \"parts\": [";
        for (size_t j = 0; j < segments[i].parts.size(); ++j) {
            text += (j == 0 ? "" : ", ") + array(segments[i].parts[j]);
        }
        text += "],\n   \"ink\": [";
        for (size_t j = 0; j < segments[i].ink.size(); ++j) {
            text += (j == 0 ? "" : ", ") + array(segments[i].ink[j]);
        }
        text += "]}";
    }
    return text + "\n]}\n";
}

void RoadsideArt::addLinePictures(Artwork& art) {
    for (int style = 0; style < kStyleCount; ++style) {
        std::vector<lcd::PixelBox> lit[2];
        // Both frames are drawn before either index is made, because each index compares its
        // picture with the other one, picked by `1 - frame`.
        Canvas pictures[2] = {linePicture(style, 0, &lit[0]), linePicture(style, 1, &lit[1])};
        for (int frame = 0; frame < 2; ++frame) {
            char name[64];
            std::snprintf(name, sizeof name, "BigImage/Background/line_%d_%d.png", style, frame);
            art.tree.writePng(name, pictures[frame]);
        }
        for (int frame = 0; frame < 2; ++frame) {
            char name[64];
            std::snprintf(name, sizeof name, "BigImage/Background/line_%d_%d.json", style, frame);
            art.tree.writeText(name, segmentIndex(layout::kLineWidth, layout::kLineHeight,
                                                  switchableSegments(pictures[frame], pictures[1 - frame],
                                                                     lit[frame], lit[1 - frame])));
        }
    }
}

} // namespace assetgen
