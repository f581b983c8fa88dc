/*
 * Composes pictures for checking the generated artwork by eye: mock-ups of the watch, the option
 * screen and the exit popup, and one labelled grid of all sprites and loose PNG files. The
 * mock-ups look up sprites by name through frame and read loose images back from disk through
 * loadPng, so the sheets must be filled and those files written first. Scenes are laid out from
 * the bottom left with place, which converts to Cairo's top-left origin. write drives the whole
 * process and throws GenError when a sprite is missing or a picture cannot be read or written.
 */
#include "ContactSheet.h"

#include "DotFont.h"
#include "GenError.h"
#include "Layout.h"
#include "RequiredNames.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace assetgen {
namespace {

// Borrows the picture, which must stay at its address until the grid has been drawn.
struct Entry {
    std::string label;
    const Canvas* picture;
};

// Searches the sheets in order, so a name present on two sheets resolves to the lower-numbered
// one. The reference points into the sheet and is valid only as long as that frame stays there.
const Canvas& frame(const Artwork& art, const std::string& name) {
    for (const SpriteSheet& sheet : art.sheets) {
        auto found = sheet.frames().find(name);
        if (found != sheet.frames().end()) {
            return found->second;
        }
    }
    throw GenError("preview: no frame " + name);
}

Canvas loadPng(const std::string& path) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports a failed load through the status of the returned surface, not with a null
    // pointer, and that surface must be destroyed too.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        throw GenError("preview: cannot read " + path);
    }
    Canvas canvas(cairo_image_surface_get_width(image), cairo_image_surface_get_height(image));
    cairo_set_source_surface(canvas.cr(), image, 0, 0);
    cairo_paint(canvas.cr());
    cairo_surface_destroy(image);
    return canvas;
}

// Draws `picture` with its bottom-left corner at (x, y) of a frame whose origin is its bottom left,
// as the game places things (anchor (0, 0)).
void place(Canvas& target, const Canvas& picture, double x, double y, double scale = 1.0,
           double alpha = 1.0) {
    // A picture 40 high placed at y = 10 in a target 120 high gets its top edge at 120 - 10 - 40 =
    // 70. The scaled height is what counts, so the bottom edge stays put at any scale.
    target.paint(picture, x, target.height() - y - picture.height() * scale, scale, alpha);
}

// Draws the game screen at its own full size, back to front: background tiles, road lines, cars,
// then the control pad with its readouts. Later pictures cover earlier ones, so the order matters.
Canvas dial(const Artwork& art, const std::string& root, int lane, bool backlight) {
    using namespace layout;
    Canvas screen(kDialWidth, kDialHeight);
    // The same width as middle in watchPreview, for a 1920 x 1080 screen: what the two scaled body
    // sides leave free.
    const double middleWidth = 1920 - 2 * kBodySideWidth * (1080.0 / 1280);
    const int tiles = static_cast<int>((1320 + middleWidth) / 200 + 2);
    // Centres the row of tiles on the dial, so any excess hangs over both edges equally and is
    // clipped.
    const double tilesLeft = kDialWidth / 2.0 - tiles * kTileWidth / 2.0;
    for (int i = 0; i < tiles; ++i) {
        place(screen, frame(art, backlight ? "bg_backlight.png" : "bg_normal.png"),
              tilesLeft + i * kTileWidth, 0);
    }
    // Each lane to the right shifts the road 120 units further left, from -11 to -131 to -251, so
    // the player's car can stay in the middle of the screen.
    const double roadX = (lane == 0 ? -11 : lane == 1 ? -131 : -251) * kScale;
    const Canvas line = loadPng(root + "/BigImage/Background/line_1_0.png");
    place(screen, line, roadX - kLineOffset, kDialHeight - line.height());
    // The right edge of the road is the left one mirrored, set the same kLineOffset outside the
    // road.
    place(screen, line.mirrored(), roadX + kRoadWidth + kLineOffset - line.width(),
          kDialHeight - line.height());
    const struct { int lane, row, type; } cars[] = {{0, 1, 0}, {2, 2, 1}, {1, 0, 1}, {2, 3, 0}};
    for (const auto& car : cars) {
        char name[32];
        std::snprintf(name, sizeof name, "car_%d_%d_0.png", car.type, car.row);
        // The row picks both the sprite size and the cell position, so the two must use the same
        // row number.
        place(screen, frame(art, name), roadX + kCellX[car.row][car.lane] * kScale, kCellY[car.row] * kScale);
    }
    const double padX = (kDialWidth - kPadWidth) / 2.0, padY = 4 * kScale;
    place(screen, frame(art, "interface.png"), padX, padY);
    const Canvas& player = frame(art, "player_car.png");
    place(screen, player, (kDialWidth - player.width()) / 2.0, 40 * kScale);
    place(screen, frame(art, "speedgage_06.png"), padX + 10 * kScale, padY + 1 * kScale);
    // Right-aligned text needs two passes: the first collects the glyphs and sums their widths,
    // the second draws from right - width. A character without a sprite makes frame throw.
    auto text = [&](const std::string& digits, double right, double y) {
        double width = 0;
        std::vector<const Canvas*> glyphs;
        for (char c : digits) {
            const std::string name = c == '.'   ? "num_small_comma.png"
                                     : c == 'k' ? "num_small_km.png"
                                                : std::string("num_small_") + c + ".png";
            glyphs.push_back(&frame(art, name));
            width += glyphs.back()->width();
        }
        double x = right - width;
        for (const Canvas* glyph : glyphs) {
            place(screen, *glyph, x, y);
            x += glyph->width();
        }
    };
    text("120", padX + 154 * kScale, padY + 26 * kScale);
    text("12.34k", padX + 198 * kScale, padY + 6 * kScale);
    place(screen, frame(art, "level_box.png"), padX + 92 * kScale, padY + 4 * kScale);
    text("07", padX + 92 * kScale + 7 * kScale + 40, padY + 4 * kScale + 2 * kScale);
    place(screen, frame(art, "ranking_normal.png"), padX + 120 * kScale, padY + 4 * kScale);
    return screen;
}

// The strip is composed on a transparent canvas of its own, so the positions inside it do not
// depend on where it lands on the target. Parts shown as inactive are drawn at 0.4 alpha.
void drawStrip(const Artwork& art, Canvas& target, double left, double bottom) {
    Canvas strip(1260, 120);
    place(strip, frame(art, "num_time_am.png"), 0, 19.5 + 81 - 36);
    place(strip, frame(art, "num_time_pm.png"), 0, 19.5, 1.0, 0.4);
    double x = 56;
    for (char c : std::string("09:41")) {
        // The colon only reserves its width here; its picture is placed after the loop at a fixed
        // x and 6 pixels higher than the digits.
        if (c != ':') {
            place(strip, frame(art, std::string("num_time_") + c + ".png"), x, 19.5);
        }
        x += frame(art, c == ':' ? "num_time_sec.png" : "num_time_0.png").width();
    }
    place(strip, frame(art, "num_time_sec.png"), 56 + 116, 19.5 + 6);
    place(strip, frame(art, "bar_division.png"), 344 - 3, 10);
    place(strip, frame(art, "btn_freelife.png"), 412 - 28, 12);
    const double panel = 468;
    // Centres a group 314 wide in the panel of 520: 468 + 103 = 571.
    double icons = panel + (520 - 314) / 2.0;
    place(strip, frame(art, "alam_infinity.png"), icons, 74, 1.0, 0.4);
    place(strip, frame(art, "alam_battery_full.png"), icons + 60, 74, 1.0, 0.4);
    place(strip, frame(art, "alam_battery_charging.png"), icons + 120, 74);
    double cx = icons + 190;
    for (char c : std::string("04:59")) {
        if (c != ':') {
            place(strip, frame(art, std::string("num_countdown_") + c + ".png"), cx, 84);
        }
        cx += frame(art, c == ':' ? "num_countdown_sec.png" : "num_countdown_0.png").width();
    }
    place(strip, frame(art, "num_countdown_sec.png"), icons + 190 + 59, 84);
    for (int cell = 0; cell < 5; ++cell) {
        // Cells 0 to 2 show a life at full strength and cells 3 and 4 a faint one. The last cell
        // starts at 468 + 15 + 4 * 98 = 875.
        place(strip, frame(art, "alam_life.png"), panel + 15 + cell * 98, 0, 1.0, cell < 3 ? 1.0 : 0.4);
    }
    place(strip, frame(art, "bar_division.png"), 988 - 3, 10);
    place(strip, frame(art, "alam_item_03.png"), 1006, 20);
    place(strip, frame(art, "alam_item_07.png"), 1092, 20);
    place(strip, frame(art, "alam_item_noitem.png"), 1178, 20, 1.0, 0.4);
    place(target, strip, left, bottom);
}

Canvas optionDial(const Artwork& art, const std::string& root) {
    using namespace layout;
    Canvas screen(kDialWidth, kDialHeight);
    const int tiles = 12;
    for (int i = 0; i < tiles; ++i) {
        // Half of twelve tiles is tiles * 100, so the row is centred for a tile width of 200.
        place(screen, frame(art, "bg_normal.png"), kDialWidth / 2.0 - tiles * 100 + i * kTileWidth, 0);
    }
    const Canvas line = loadPng(root + "/BigImage/Background/line_1_1.png");
    const double roadX = -131 * kScale;
    place(screen, line, roadX - kLineOffset, kDialHeight - line.height());
    place(screen, line.mirrored(), roadX + kRoadWidth + kLineOffset - line.width(),
          kDialHeight - line.height());
    double y = 74 * kScale;
    double cursorY = 0;
    // The rows are listed from bottom to top, as y grows upwards by each row's height plus a gap
    // of 7 units.
    for (const char* row : {"option_mode_normal.png", "option_alwaysonlcd_off.png", "option_sound_2.png",
                            "option_backlight_on.png"}) {
        place(screen, frame(art, row), 25 * kScale, y);
        if (std::string(row) == "option_mode_normal.png") {
            place(screen, frame(art, "level_box.png"), 25 * kScale + 136 * kScale, y);
            place(screen, frame(art, "num_small_0.png"), 161 * kScale + 28, y + 8);
            place(screen, frame(art, "num_small_1.png"), 161 * kScale + 48, y + 8);
        }
        // After the loop this holds the position of the last row, so the cursor ends up beside the
        // topmost one, the backlight option.
        cursorY = y;
        y += frame(art, row).height() + 7 * kScale;
    }
    place(screen, frame(art, "option_cursor.png"), 195 * kScale, cursorY + 2 * kScale);
    const Canvas& title = frame(art, "option_options.png");
    place(screen, title, (kDialWidth - title.width()) / 2.0, 160 * kScale);
    const Canvas& pad = frame(art, "interface.png");
    place(screen, pad, (kDialWidth - pad.width()) / 2.0, 4 * kScale);
    place(screen, frame(art, "speedgage_00.png"), (kDialWidth - pad.width()) / 2.0 + 40, 4 * kScale + 4);
    return screen;
}

} // namespace

Canvas ContactSheet::exitPopupPreview(const Artwork& art) {
    Canvas out = watchPreview(art, 1, false);
    const double W = out.width(), H = out.height();
    // A black veil of about 71 % opacity dims the watch before the popup is drawn over it.
    cairo_set_source_rgba(out.cr(), 0, 0, 0, 180.0 / 255);
    cairo_paint(out.cr());
    const std::string banners = art.tree.root() + "/BigImage/banner/";
    const Canvas dialFace = loadPng(banners + "btn_promo_dialface.png");
    const Canvas lcdWrist = loadPng(banners + "btn_promo_lcdwrist.png");
    // Each banner is scaled to half the screen width, 960 pixels, and keeps its proportions.
    place(out, dialFace, 0, 0, W / 2 / dialFace.width());
    place(out, lcdWrist, W / 2, 0, W / 2 / lcdWrist.width());
    const Canvas& title = frame(art, "exitgame_txt_exitgame_1.png");
    place(out, title, W / 2 - title.width() / 2.0, H / 2 + 200);
    const char* buttons[] = {"exitgame_btn_exit.png", "exitgame_btn_cancel.png", "exitgame_btn_rate.png"};
    for (int i = 0; i < 3; ++i) {
        const Canvas& button = frame(art, buttons[i]);
        // i - 1 runs over -1, 0 and 1, which puts the button centres at x = 660, 960 and 1260.
        place(out, button, W / 2 + (i - 1) * 300 - button.width() / 2.0, H / 2 - button.height() / 2.0);
    }
    return out;
}

// Builds a 1920 x 1080 screen from a watch designed 1280 high, hence the scale s = 0.84375. The
// dial goes first and the body over it, so that opaque body parts hide the dial's edges; the
// buttons and the strip follow on top.
Canvas ContactSheet::watchPreview(const Artwork& art, int lane, bool backlight) {
    using namespace layout;
    const std::string& root = art.tree.root();
    const double W = 1920, H = 1080, s = H / 1280;
    Canvas out(static_cast<int>(W), static_cast<int>(H));
    cairo_t* cr = out.cr();
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_paint(cr);
    const double middle = W - 2 * kBodySideWidth * s;
    const double hostY = H / 2 - kDialHeight * s / 2 + 110 * s;
    place(out, dial(art, root, lane, backlight), (W - kDialWidth * s) / 2, hostY, s);
    const std::string body = root + "/BigImage/BigImageWatchFace/watchbody_00_";
    const Canvas left = loadPng(body + "left.png"), right = loadPng(body + "right.png");
    const Canvas mid = loadPng(body + "middle.png");
    cairo_save(cr);
    cairo_translate(cr, kBodySideWidth * s, 0);
    // The middle piece is stretched sideways by the full width of the gap, so a source one pixel
    // wide fills it exactly. The nearest filter keeps the stretched edges from fading out.
    cairo_scale(cr, middle, s);
    cairo_set_source_surface(cr, mid.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    out.paint(left, 0, 0, s);
    out.paint(right, W - kBodySideWidth * s, 0, s);
    for (const WatchButton& button : kWatchButtons) {
        const Canvas& picture = frame(art, std::string(button.name) + ".png");
        const double originX = button.onRight ? W - kBodySideWidth * s : 0;
        // On the right side x counts from the right edge of the screen: the two side widths
        // cancel, giving W + x * s, so x = -100 centres a button at about 1835.6.
        const double bx = button.onRight ? kBodySideWidth + button.x : button.x;
        // Button positions are centres measured from the bottom, while paint wants a top-left
        // corner, hence the flip against 1280 and the half sizes.
        out.paint(picture, originX + (bx - picture.width() / 2.0) * s,
                  (1280 - button.y - picture.height() / 2.0) * s, s);
    }
    drawStrip(art, out, (W - 1260) / 2, hostY - 120 - 40 * s);
    return out;
}

void ContactSheet::write(const Artwork& art, const std::string& path) {
    std::vector<Canvas> files;
    std::vector<Entry> entries;
    for (const SpriteSheet& sheet : art.sheets) {
        for (const auto& [name, picture] : sheet.frames()) {
            entries.push_back({sheet.name() + " " + name, &picture});
        }
    }
    std::vector<std::string> loose;
    for (const std::string& file : art.tree.written()) {
        // Finding "Textures/" at position 0 means the path starts with it; such files are left out
        // of the grid.
        if (file.size() > 4 && file.substr(file.size() - 4) == ".png" && file.rfind("Textures/", 0) != 0) {
            loose.push_back(file);
        }
    }
    files.reserve(loose.size() + 4);
    for (const std::string& file : loose) {
        files.push_back(loadPng(art.tree.fullPath(file)));
    }
    // These four follow the loose files in a fixed order. The entries below and the table of
    // previews at the end both count from loose.size(), so a change of order must be made in all
    // three places.
    files.push_back(watchPreview(art, 1, false));
    files.push_back(watchPreview(art, 0, true));
    files.push_back(optionDial(art, art.tree.root()));
    files.push_back(exitPopupPreview(art));
    for (size_t i = 0; i < loose.size(); ++i) {
        // Pointers into files are taken only after its last push_back, since growing the vector
        // could move the canvases and leave the pointers dangling.
        entries.push_back({loose[i], &files[i]});
    }
    entries.push_back({"preview: race, lane 1", &files[loose.size()]});
    entries.push_back({"preview: backlight, lane 0", &files[loose.size() + 1]});
    entries.push_back({"preview: option screen", &files[loose.size() + 2]});
    entries.push_back({"preview: exit popup", &files[loose.size() + 3]});

    const int cellWidth = 260, imageHeight = 190, cellHeight = 230, columns = 14;
    // Rounds up so that a partly filled last row gets its space: 15 entries in 14 columns need 2
    // rows.
    const int rows = static_cast<int>((entries.size() + columns - 1) / columns);
    Canvas sheet(columns * cellWidth, rows * cellHeight);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.55, 0.56, 0.58);
    cairo_paint(cr);
    for (size_t i = 0; i < entries.size(); ++i) {
        const double x = static_cast<double>(i % columns) * cellWidth;
        const double y = static_cast<double>(i / columns) * cellHeight;
        const Canvas& picture = *entries[i].picture;
        // Pictures are shrunk to fit 244 x 182 pixels but never enlarged; one of 488 x 100 is
        // drawn at half size.
        const double scale = std::min(
            1.0, std::min((cellWidth - 16.0) / picture.width(), (imageHeight - 8.0) / picture.height()));
        cairo_rectangle(cr, x + 4, y + 4, cellWidth - 8, imageHeight);
        cairo_set_source_rgb(cr, 0.80, 0.82, 0.78);
        cairo_fill(cr);
        sheet.paint(picture, x + (cellWidth - picture.width() * scale) / 2,
                    y + 4 + (imageHeight - picture.height() * scale) / 2, scale);
        const std::string& label = entries[i].label;
        // Allows 6 pitches for each character. Labels up to 26 characters keep the pitch of 1.6,
        // while one of 50 gets 250 / 300, about 0.83, to stay inside its cell.
        const double pitch = std::min(1.6, (cellWidth - 10.0) / (6.0 * label.size()));
        DotFont::draw(cr, x + 6, y + imageHeight + 12, label, pitch,
                      {DotFont::Kind::Solid, {0.05, 0.05, 0.05, 1}});
    }
    std::error_code error;
    // The error code keeps this call from throwing. Its value is not looked at, as a folder that
    // could not be made shows up when writePng fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (!sheet.writePng(path)) {
        throw GenError("cannot write " + path);
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const struct {
        const char* name;
        size_t index;
    } previews[] = {{"watch_preview.png", 0},
                    {"watch_preview_backlight.png", 1},
                    {"option_preview.png", 2},
                    {"exit_popup_preview.png", 3}};
    for (const auto& preview : previews) {
        const std::string previewPath = (folder / preview.name).string();
        // The mock-ups already drawn for the grid are written again at full size beside it, since
        // the grid shows them only reduced.
        if (!files[loose.size() + preview.index].writePng(previewPath)) {
            throw GenError("cannot write " + previewPath);
        }
    }
}

} // namespace assetgen
