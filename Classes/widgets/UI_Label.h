#pragma once

#include "engine/Label.h"

// Text labels in the game's clock-style font.
class UI_Label {
public:
    static constexpr const char* kFontFile = "Fonts/AndroidClock.ttf";
    // The fonts tried, in order, for characters the label font lacks: "Fonts/fallback/<name>" for each name
    // listed in "Fonts/fallback.txt". Without the list, labels use the label font alone.
    static void useFallbackFonts();

    // No fixed size, aligned left and top. A null text is an empty one.
    static engine::Label* create(const char* text, float size);
    // A (0, 0) size means "as large as the text".
    static engine::Label* createDetail(const char* text, float size, const engine::Size& dimensions,
                                       engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment);
};
