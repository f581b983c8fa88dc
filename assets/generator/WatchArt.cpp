/*
 * Paints the watch artwork: the body in its skins, the buttons, the LCD strip icons, the
 * background and the crack overlay. Bodies, background and crack go straight to the tree, while
 * buttons and strip icons are added under sheet 5. drawBody() paints a whole body, which
 * addBodies() then cuts into two side pictures and a stretchable column. For most buttons,
 * pusher() paints the plate, sets the colour and calls an icon function to draw on top. The random
 * textures start from fixed seeds, so a rerun gives the same pictures.
 */
#include "WatchArt.h"

#include "DotFont.h"
#include "Layout.h"
#include "Lcd.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace assetgen {
namespace {

// Colours of one body: the case gradient runs from caseLight at the top to caseDark at the bottom,
// face fills the plate and label the lettering. The index in the array below is also the skin
// number in the file names, so reordering it renames the skins.
struct Skin {
    Rgba caseLight, caseDark, face, label;
};

// 00 brushed steel (the default), 01 black resin, 02 gold, 03 ocean blue, 04 racing red.
constexpr Skin kSkins[WatchArt::kSkinCount] = {
    {{0.86, 0.87, 0.89}, {0.47, 0.49, 0.53}, {0.16, 0.17, 0.19}, {0.92, 0.55, 0.18}},
    {{0.30, 0.31, 0.33}, {0.07, 0.07, 0.08}, {0.08, 0.08, 0.09}, {0.90, 0.20, 0.18}},
    {{0.95, 0.84, 0.52}, {0.60, 0.45, 0.16}, {0.20, 0.15, 0.09}, {0.98, 0.92, 0.74}},
    {{0.45, 0.67, 0.92}, {0.10, 0.27, 0.52}, {0.05, 0.12, 0.24}, {1.00, 0.85, 0.25}},
    {{0.93, 0.36, 0.30}, {0.52, 0.07, 0.06}, {0.16, 0.05, 0.05}, {1.00, 1.00, 1.00}},
};

// The glass band in body pixels, 178 tall. The inset counts from both sides, so the band widens
// with the body while its ends keep their distance from the edges.
constexpr int kBandTop = 938;
constexpr int kBandBottom = 1116;
constexpr int kBandInset = 300;

// Fills the current path and, as cairo_fill does, clears it, so a caller that also wants an
// outline has to build the path again. The alpha of both colours is ignored.
void fillVertical(cairo_t* cr, double top, double bottom, const Rgba& from, const Rgba& to) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(gradient, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, to.r, to.g, to.b);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

// Goes from a at t = 0 to b at t = 1. A face red of 0.16 taken 0.10 towards white gives 0.244. The
// result is opaque whatever alpha goes in.
Rgba mix(const Rgba& a, const Rgba& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

void solidText(cairo_t* cr, double x, double y, const std::string& text, double pitch, const Rgba& color) {
    DotFont::Style style{DotFont::Kind::Solid, color, {0, 0, 0, 0.5}, pitch * 0.35, 0.9};
    DotFont::draw(cr, x, y, text, pitch, style);
}

// Small round holes of a speaker grille, a language-free ornament that balances the logo.
void speakerGrille(cairo_t* cr, double left, double top, int columns, int rows) {
    const double pitch = 16;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Odd rows shift by half a pitch, 8 px, to stagger the holes. The light circle goes
            // down first, 1 px to the lower right, so the dark one leaves a thin lit edge of it.
            const double x = left + column * pitch + (row % 2) * pitch / 2, y = top + row * pitch;
            cairo_arc(cr, x + 1, y + 1, 4.5, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
            cairo_fill(cr);
            cairo_arc(cr, x, y, 4.5, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
            cairo_fill(cr);
        }
    }
}

// Paints from back to front, so the order of the blocks matters. Whatever changes along x has to
// sit within kBodySideWidth of the left or right edge, because addBodies() keeps a single centre
// column for everything between the side pictures.
void drawBody(cairo_t* cr, const Skin& skin, int width) {
    const double h = layout::kBodyHeight;
    const double face = layout::kFaceInset;
    // Case with a brushed gradient and a specular band near the top; only a thin rim of it shows
    // around the face plate. It reaches the picture's edges, and its outer corners are no rounder than
    // the 96 px between the picture's top and the dial's backdrop: that backdrop is wider than the window
    // and would show through any transparent margin at the window's left and right edges.
    lcd::roundedRect(cr, 0, 0, width, h, 94);
    fillVertical(cr, 0, h, skin.caseLight, skin.caseDark);
    // The shine is a plain rectangle, and the clip keeps it inside the rounded case; the restore
    // lifts the clip again for the later strokes. It is brightest at 0.2 x 120 = 24 px from the
    // top.
    cairo_save(cr);
    lcd::roundedRect(cr, 0, 0, width, h, 94);
    cairo_clip(cr);
    cairo_pattern_t* shine = cairo_pattern_create_linear(0, 0, 0, 120);
    cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(shine, 0.2, 1, 1, 1, 0.4);
    cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0.0);
    cairo_rectangle(cr, 0, 0, width, 120);
    cairo_set_source(cr, shine);
    cairo_fill(cr);
    cairo_pattern_destroy(shine);
    cairo_restore(cr);
    // A 4 px line centred 2 px in covers 0 to 4 px, flush with the picture's edge and not cut off
    // by it.
    lcd::roundedRect(cr, 2, 2, width - 4, h - 4, 92);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    lcd::roundedRect(cr, 12, 12, width - 24, h - 24, 112);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    // Face plate, which carries every button.
    lcd::roundedRect(cr, face, face, width - 2 * face, h - 2 * face, layout::kFaceRadius);
    fillVertical(cr, face, h - face, mix(skin.face, {1, 1, 1}, 0.10), skin.face);
    // Built a second time because fillVertical() has used up the path.
    lcd::roundedRect(cr, face, face, width - 2 * face, h - 2 * face, layout::kFaceRadius);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);

    // Frame of the dial window and the window itself (transparent, only in the middle part).
    const double side = layout::kBodySideWidth;
    // Reaches 30 px past the window at both sides, 36 above and 60 - 36 = 24 below. The 24 px
    // corners end 6 px short of the window's sides, so the middle part gets straight edges.
    lcd::roundedRect(cr, side - 30, layout::kWindowTop - 36, width - 2 * side + 60,
                     layout::kWindowBottom - layout::kWindowTop + 60, 24);
    cairo_set_source_rgb(cr, 0.05, 0.055, 0.06);
    cairo_fill(cr);
    // Two pixels larger than the window all round; the cut that follows leaves this border as a
    // thin light line.
    cairo_rectangle(cr, side - 2, layout::kWindowTop - 2, width - 2 * side + 4,
                    layout::kWindowBottom - layout::kWindowTop + 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_fill(cr);
    // CLEAR makes the pixels transparent whatever the source colour is. Without the restore, the
    // band and lettering that follow would erase instead of paint.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, side, layout::kWindowTop, width - 2 * side,
                    layout::kWindowBottom - layout::kWindowTop);
    cairo_fill(cr);
    cairo_restore(cr);

    // The small glass band that carries the clock, the battery panel and the item slots.
    lcd::roundedRect(cr, kBandInset, kBandTop, width - 2 * kBandInset, kBandBottom - kBandTop, 22);
    cairo_set_source_rgb(cr, 0.05, 0.055, 0.06);
    cairo_fill(cr);
    lcd::roundedRect(cr, kBandInset + 8, kBandTop + 8, width - 2 * kBandInset - 16,
                     kBandBottom - kBandTop - 16, 16);
    fillVertical(cr, kBandTop + 8, kBandBottom - 8, lcd::kGlassTop, lcd::kGlassBottom);

    // The game's name as the only lettering; the buttons speak through their icons, in every language.
    solidText(cr, 262, 64, "ROVIX", 5.4, skin.label);
    speakerGrille(cr, width - 400, 62, 10, 3);
}

// Watch buttons: a round pusher with an icon; pressed looks sunk, disabled looks grey.
enum class Look { Normal, Pressed, Disabled };
using IconFn = void (*)(cairo_t*, double cx, double cy, double r);

Canvas pusher(int width, int height, Look look, IconFn icon) {
    Canvas picture(width, height);
    cairo_t* cr = picture.cr();
    const double cx = width / 2.0, cy = height / 2.0;
    const double r = std::fmin(width, height) / 2.0 - 6;
    // A plate wider than tall gets corners of 0.55 r. Otherwise the full r makes it a disc: 100 x
    // 100 gives r = 44 and a disc 88 px across.
    const double radius = height < width ? r * 0.55 : r;
    // Lays the plate's path, shrunk by inset; the radius shrinks by the same amount to keep the
    // edges parallel. It is called before each fill or stroke, as those clear the path.
    auto body = [&](double inset) {
        lcd::roundedRect(cr, cx - (width / 2.0 - 6) + inset, cy - r + inset, width - 12 - 2 * inset,
                         2 * r - 2 * inset, radius - inset);
    };
    body(0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.75);
    cairo_fill(cr);
    body(5);
    const double shade = look == Look::Pressed ? 0.62 : 1.0;
    const Rgba top =
        look == Look::Disabled ? Rgba{0.40, 0.40, 0.40} : Rgba{0.36 * shade, 0.38 * shade, 0.42 * shade};
    const Rgba bottom =
        look == Look::Disabled ? Rgba{0.28, 0.28, 0.28} : Rgba{0.13 * shade, 0.14 * shade, 0.16 * shade};
    // Swapping the ends puts the lighter colour at the bottom, as in a hollow. Both are already
    // darkened by shade, for example 0.36 x 0.62 = 0.223.
    if (look == Look::Pressed) {
        fillVertical(cr, cy - r, cy + r, bottom, top);
    } else {
        fillVertical(cr, cy - r, cy + r, top, bottom);
    }
    body(5);
    cairo_set_source_rgba(cr, 1, 1, 1, look == Look::Pressed ? 0.1 : 0.3);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    const double iconAlpha = look == Look::Disabled ? 0.35 : 0.95;
    // The icon functions rely on the colour set here and change line width or fill rule
    // themselves, which the restore undoes.
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0.95, 0.96, 0.92, iconAlpha);
    icon(cr, cx, cy + (look == Look::Pressed ? 2 : 0), r * 0.5);
    cairo_restore(cr);
    return picture;
}

// dir tells where the shaft lies, not the tip: 1 puts the tip at cx - r, pointing left, and -1
// mirrors the arrow to the right.
void arrowIcon(cairo_t* cr, double cx, double cy, double r, int dir) {
    cairo_move_to(cr, cx - dir * r, cy);
    cairo_line_to(cr, cx + dir * r * 0.5, cy - r * 0.9);
    cairo_line_to(cr, cx + dir * r * 0.5, cy - r * 0.35);
    cairo_line_to(cr, cx + dir * r, cy - r * 0.35);
    cairo_line_to(cr, cx + dir * r, cy + r * 0.35);
    cairo_line_to(cr, cx + dir * r * 0.5, cy + r * 0.35);
    cairo_line_to(cr, cx + dir * r * 0.5, cy + r * 0.9);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void leftIcon(cairo_t* cr, double cx, double cy, double r) {
    arrowIcon(cr, cx, cy, r, 1);
}
void rightIcon(cairo_t* cr, double cx, double cy, double r) {
    arrowIcon(cr, cx, cy, r, -1);
}

void watchIcon(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_line_width(cr, r * 0.16);
    lcd::roundedRect(cr, cx - r * 0.55, cy - r * 0.6, r * 1.1, r * 1.2, r * 0.25);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - r * 0.35, cy - r * 1.0, r * 0.7, r * 0.3);
    cairo_rectangle(cr, cx - r * 0.35, cy + r * 0.7, r * 0.7, r * 0.3);
    cairo_fill(cr);
    cairo_move_to(cr, cx, cy - r * 0.3);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.25, cy + r * 0.15);
    cairo_stroke(cr);
}

// Draws three bars on a common base at cy + 0.9 r, like a podium: the left is 0.8 r tall, the
// middle 1.5 r and the right 0.5 r.
void trophyIcon(cairo_t* cr, double cx, double cy, double r) {
    cairo_rectangle(cr, cx - r * 0.9, cy + r * 0.1, r * 0.55, r * 0.8);
    cairo_rectangle(cr, cx - r * 0.28, cy - r * 0.6, r * 0.56, r * 1.5);
    cairo_rectangle(cr, cx + r * 0.35, cy + r * 0.4, r * 0.55, r * 0.5);
    cairo_fill(cr);
}

void shareIcon(cairo_t* cr, double cx, double cy, double r) {
    const double points[3][2] = {
        {cx + r * 0.6, cy - r * 0.6}, {cx - r * 0.6, cy}, {cx + r * 0.6, cy + r * 0.6}};
    cairo_set_line_width(cr, r * 0.16);
    cairo_move_to(cr, points[0][0], points[0][1]);
    cairo_line_to(cr, points[1][0], points[1][1]);
    cairo_line_to(cr, points[2][0], points[2][1]);
    cairo_stroke(cr);
    // The dots come after the line to cover its ends and its bend. Stroke and fill both empty the
    // path, so no line joins one dot to the next.
    for (const auto& point : points) {
        cairo_arc(cr, point[0], point[1], r * 0.28, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// Sixteen points 22.5 degrees apart alternate between r and 0.72 r, which gives eight teeth.
// Outline and hub circle run the same way round, so the hole needs the even-odd rule; the winding
// rule would fill it.
void gearIcon(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (int tooth = 0; tooth < 16; ++tooth) {
        const double angle = tooth * M_PI / 8;
        const double radius = tooth % 2 == 0 ? r : r * 0.72;
        const double x = cx + radius * std::cos(angle), y = cy + radius * std::sin(angle);
        if (tooth == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r * 0.32, 0, 2 * M_PI);
    cairo_fill(cr);
}

void bagIcon(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_line_width(cr, r * 0.14);
    // From pi to 2 pi is the upper half circle, because y grows downwards.
    cairo_arc(cr, cx, cy - r * 0.35, r * 0.38, M_PI, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - r * 0.8, cy - r * 0.35);
    cairo_line_to(cr, cx + r * 0.8, cy - r * 0.35);
    cairo_line_to(cr, cx + r * 0.65, cy + r * 0.85);
    cairo_line_to(cr, cx - r * 0.65, cy + r * 0.85);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Sheet 5 receives the three looks in the order normal, pressed, disabled, the same order as in
// addButtons().
void addPusher(Artwork& art, const std::string& name, int width, int height, IconFn icon) {
    art.addButton(5, name, pusher(width, height, Look::Normal, icon),
                  pusher(width, height, Look::Pressed, icon), pusher(width, height, Look::Disabled, icon));
}

Canvas lcdIcon(int width, int height, const lcd::PathFn& path, bool lit = true) {
    Canvas picture(width, height);
    lcd::segment(picture.cr(), path, lit);
    return picture;
}

// Extends the path without painting it and sets the even-odd rule, by which the inner rectangle
// cuts the shell down to a 4 px wall. The last 5 px of w are the terminal: for x = 2 and w = 44
// the shell ends at 41 and the terminal at 46.
void batteryShape(cairo_t* c, double x, double y, double w, double h) {
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
    lcd::roundedRect(c, x, y, w - 5, h, 4);
    lcd::roundedRect(c, x + 4, y + 4, w - 13, h - 8, 2);
    cairo_rectangle(c, x + w - 5, y + h * 0.3, 5, h * 0.4);
}

Canvas freeLifeButton(Look look) {
    Canvas picture(56, 96);
    cairo_t* cr = picture.cr();
    auto icon = [](cairo_t* c) {
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        lcd::roundedRect(c, 10, 14, 36, 72, 6);
        lcd::roundedRect(c, 15, 19, 26, 62, 3);
        cairo_rectangle(c, 20, 6, 16, 8);
        cairo_rectangle(c, 25, 36, 6, 28);
        cairo_rectangle(c, 14 + 2, 47, 24, 6);
    };
    // Pressed is the inverse picture: a lit plate with the symbol painted over it in the glass
    // colour. The other looks draw the symbol itself as a segment, lit for Normal and unlit for
    // Disabled.
    if (look == Look::Pressed) {
        lcd::segment(
            cr, [](cairo_t* c) { lcd::roundedRect(c, 2, 2, 52, 92, 10); }, true);
        cairo_save(cr);
        icon(cr);
        lcd::setColor(cr, lcd::kGlassTop);
        cairo_fill(cr);
        cairo_restore(cr);
    } else {
        lcd::segment(cr, icon, look == Look::Normal);
    }
    return picture;
}

// Draws a jagged line in nine steps and calls itself for side cracks, with depth falling by one
// per level until 0 ends the branching. The generator state is shared by reference, so one more or
// one less random() call changes the cracks drawn after it.
void crackLine(cairo_t* cr, uint32_t& state, double x, double y, double angle, double length, double width,
               int depth) {
    // Unsigned arithmetic wraps by definition, which the generator relies on. Sixteen bits of the
    // state become a value from 0 to 1, both ends included.
    auto random = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>((state >> 8) & 0xffff) / 65535.0;
    };
    double px = x, py = y;
    const int steps = 9;
    for (int i = 0; i < steps; ++i) {
        // Turns by at most 0.25 rad per step. The width below tapers to 1 - 0.7 x 8 / 9 = 0.38 of
        // its start, so a 5 px crack ends at about 1.9 px.
        angle += (random() - 0.5) * 0.5;
        const double nx = px + std::cos(angle) * length / steps;
        const double ny = py + std::sin(angle) * length / steps;
        const double w = width * (1.0 - 0.7 * i / steps);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, px + 1.5, py + 1.5);
        cairo_line_to(cr, nx + 1.5, ny + 1.5);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_set_line_width(cr, w + 1.5);
        cairo_stroke(cr);
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, nx, ny);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
        // Testing depth first means that the last level spends no random number here. A branch
        // leaves at 0.7 rad to either side, with 0.45 of the length.
        if (depth > 0 && random() < 0.28) {
            crackLine(cr, state, nx, ny, angle + (random() < 0.5 ? -0.7 : 0.7), length * 0.45, w * 0.7,
                      depth - 1);
        }
        px = nx;
        py = ny;
    }
}

} // namespace

// skin indexes kSkins directly and has to lie in 0..kSkinCount - 1. middleWidth is also the width
// of the dial window, as drawBody() leaves kBodySideWidth on both sides of it.
Canvas WatchArt::fullBody(int skin, int middleWidth) {
    const int width = 2 * layout::kBodySideWidth + middleWidth;
    Canvas body(width, layout::kBodyHeight);
    drawBody(body.cr(), kSkins[skin], width);
    return body;
}

void WatchArt::addBodies(Artwork& art) {
    // The middle part is one pixel wide and is stretched by the game, so its column must be the same
    // everywhere between the side pictures; it is taken from the centre of a body of the 16:9 width.
    const int middleWidth = 807;
    for (int skin = 0; skin < kSkinCount; ++skin) {
        const Canvas body = fullBody(skin, middleWidth);
        char name[96];
        std::snprintf(name, sizeof name, "BigImage/BigImageWatchFace/watchbody_%02d_left.png", skin);
        art.tree.writePng(name, body.crop(0, 0, layout::kBodySideWidth, layout::kBodyHeight));
        std::snprintf(name, sizeof name, "BigImage/BigImageWatchFace/watchbody_%02d_middle.png", skin);
        art.tree.writePng(name, body.crop(body.width() / 2, 0, 1, layout::kBodyHeight));
        std::snprintf(name, sizeof name, "BigImage/BigImageWatchFace/watchbody_%02d_right.png", skin);
        art.tree.writePng(name, body.crop(body.width() - layout::kBodySideWidth, 0, layout::kBodySideWidth,
                                          layout::kBodyHeight));
    }
}

void WatchArt::addButtons(Artwork& art) {
    const struct {
        const char* name;
        IconFn icon;
    } icons[] = {{"watchbody_btn_left", leftIcon},        {"watchbody_btn_right", rightIcon},
                 {"watchbody_btn_smartwatch", watchIcon}, {"watchbody_btn_options", gearIcon},
                 {"watchbody_btn_itemshop", bagIcon},     {"watchbody_btn_gamecenter", trophyIcon},
                 {"watchbody_btn_share", shareIcon}};
    for (const layout::WatchButton& button : layout::kWatchButtons) {
        // The size comes from the layout table and the icon from the one above, joined by name. A
        // name found in just one of them is passed over without an error, so a new button needs an
        // entry in both.
        for (const auto& icon : icons) {
            if (std::string(icon.name) == button.name) {
                addPusher(art, button.name, button.width, button.height, icon.icon);
            }
        }
    }
    art.addButton(5, "btn_freelife", freeLifeButton(Look::Normal), freeLifeButton(Look::Pressed),
                  freeLifeButton(Look::Disabled));
}

void WatchArt::addStripIcons(Artwork& art) {
    SpriteSheet& sheet = art.sheet(5);
    sheet.add("bar_division.png",
              lcdIcon(4, 100, [](cairo_t* c) { lcd::roundedRect(c, 0.5, 4, 3, 92, 1.5); }));
    Canvas noItem(layout::kItemSlotSize, layout::kItemSlotSize);
    cairo_t* cr = noItem.cr();
    const double dash[] = {10, 6};
    cairo_set_dash(cr, dash, 2, 0);
    lcd::roundedRect(cr, 4, 4, 72, 72, 12);
    lcd::setColor(cr, lcd::kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // cr draws on noItem, so the drawing has to be finished before the picture is moved away.
    sheet.add("alam_item_noitem.png", std::move(noItem));

    Canvas infinity(48, 46);
    lcd::strokeSegment(
        infinity.cr(),
        [](cairo_t* c) {
            cairo_move_to(c, 24, 23);
            cairo_curve_to(c, 32, 10, 44, 12, 44, 23);
            cairo_curve_to(c, 44, 34, 32, 36, 24, 23);
            cairo_curve_to(c, 16, 10, 4, 12, 4, 23);
            cairo_curve_to(c, 4, 34, 16, 36, 24, 23);
        },
        6, true);
    sheet.add("alam_infinity.png", std::move(infinity));
    sheet.add("alam_battery_full.png", lcdIcon(48, 46, [](cairo_t* c) {
                  batteryShape(c, 2, 10, 44, 26);
                  // Lies inside both rounded rectangles of batteryShape(), so under the even-odd
                  // rule it is the third layer and gets filled.
                  cairo_rectangle(c, 9, 17, 28, 12);
              }));
    sheet.add("alam_battery_charging.png", lcdIcon(48, 46, [](cairo_t* c) {
                  batteryShape(c, 2, 10, 44, 26);
                  cairo_move_to(c, 26, 12);
                  cairo_line_to(c, 14, 25);
                  cairo_line_to(c, 22, 25);
                  cairo_line_to(c, 18, 34);
                  cairo_line_to(c, 31, 20);
                  cairo_line_to(c, 23, 20);
                  cairo_close_path(c);
              }));
    sheet.add("alam_life.png", lcdIcon(88, 40, [](cairo_t* c) { lcd::roundedRect(c, 2, 2, 84, 36, 6); }));
}

void WatchArt::addBackground(Artwork& art) {
    Canvas background(1920, 1280);
    cairo_t* cr = background.cr();
    cairo_pattern_t* base = cairo_pattern_create_radial(960, 560, 100, 960, 640, 1250);
    cairo_pattern_add_color_stop_rgb(base, 0, 0.24, 0.22, 0.20);
    cairo_pattern_add_color_stop_rgb(base, 1, 0.06, 0.055, 0.05);
    cairo_set_source(cr, base);
    cairo_paint(cr);
    cairo_pattern_destroy(base);
    // Fine leather grain.
    uint32_t state = 0x9E3779B9u;
    for (int i = 0; i < 9000; ++i) {
        // Each grain takes three draws, for x, y and light. light sets the radius between 1.2 and
        // 3.0 px and picks white above 0.5, black otherwise.
        state = state * 1664525u + 1013904223u;
        const double x = (state >> 8) % 1920;
        state = state * 1664525u + 1013904223u;
        const double y = (state >> 8) % 1280;
        state = state * 1664525u + 1013904223u;
        const double light = ((state >> 8) & 0xff) / 255.0;
        cairo_arc(cr, x, y, 1.2 + light * 1.8, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, light > 0.5 ? 1 : 0, light > 0.5 ? 1 : 0, light > 0.5 ? 1 : 0, 0.035);
        cairo_fill(cr);
    }
    art.tree.writeJpeg("BigImage/BaseBG/bg_big.jpg", background, 88);
}

void WatchArt::addCrack(Artwork& art) {
    // Centred in the window this picture covers the dial window of a 1920 x 1080 window and of a 4:3
    // one; the body pictures hide what lies beyond. The impact point is at the dial's centre at
    // 1920 x 1080, 110 body units (scaled) above the window's centre.
    const int width = 808, height = 992;
    Canvas crack(width, height);
    cairo_t* cr = crack.cr();
    // Comes to 496 - 92.8 = 403.2, with the 110 units scaled by 1080 / 1280.
    const double ix = width / 2.0, iy = height / 2.0 - 110.0 * 1080 / 1280;
    cairo_pattern_t* haze = cairo_pattern_create_radial(ix, iy, 0, ix, iy, 260);
    cairo_pattern_add_color_stop_rgba(haze, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(haze, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, haze);
    cairo_paint(cr);
    cairo_pattern_destroy(haze);
    uint32_t state = 0xC0FFEEu;
    // Ray lengths cycle through 300, 390 and 480 px. The rays share one state, so they differ
    // although the settings repeat.
    for (int ray = 0; ray < 14; ++ray) {
        const double angle = ray * 2 * M_PI / 14 + 0.2;
        crackLine(cr, state, ix, iy, angle, 300 + (ray % 3) * 90, 5, 2);
    }
    for (int ring = 1; ring <= 2; ++ring) {
        for (int arc = 0; arc < 9; ++arc) {
            // Nine arcs start 40 degrees apart and span 0.5 rad, about 29 degrees, which leaves
            // gaps. The second ring is turned 0.3 rad further, so its gaps do not line up with
            // those of the first.
            const double a0 = arc * 2 * M_PI / 9 + ring * 0.3;
            cairo_arc(cr, ix, iy, 50.0 * ring, a0, a0 + 0.5);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
    }
    art.tree.writePng("BigImage/Watchface/broken.png", crack);
}

} // namespace assetgen
