#pragma once

#include "Lcd.h"

#include <string>

namespace assetgen {

// A 5 x 7 dot-matrix font, the lettering of the watch: menus, notices, popup titles and buttons.
// Each dot is a small rounded square; `pitch` is the distance between dot centres in pixels.
class DotFont {
public:
    enum class Kind {
        Lcd,  // dark liquid-crystal dots, every dot of the 5 x 7 cell ghosted
        Solid // coloured dots with an outline, for pictures shown outside the glass
    };
    struct Style {
        Kind kind = Kind::Lcd;
        Rgba fill{};
        Rgba outline{0, 0, 0, 1};
        double outlineWidth = 0;
        double dotFraction = 0.84; // dot size as a fraction of the pitch
    };

    static double width(const std::string& text, double pitch);
    static double height(double pitch) { return 7 * pitch; }
    // Draws `text` with its top-left corner at (x, y).
    static void draw(cairo_t* cr, double x, double y, const std::string& text, double pitch,
                     const Style& style);
    // Draws `text` centred horizontally on cx, top at y.
    static void drawCentred(cairo_t* cr, double cx, double y, const std::string& text, double pitch,
                            const Style& style);
    // True when every character of `text` has a glyph.
    static bool covers(const std::string& text);
};

} // namespace assetgen
