/*
 * Picks the small glyph frames for the row that DigitAtlas lays out.
 */
#include "widgets/KmAtlas.h"

KmAtlas* KmAtlas::allocObject(const std::string& text) {
    auto* atlas = new KmAtlas();
    atlas->initObject(text);
    return engine::autoreleased(atlas);
}

void KmAtlas::initObject(const std::string& text) {
    initDigitAtlas(text);
}

DigitAtlas::Glyph KmAtlas::glyphOf(char character) const {
    if (character == '.')
        return {"num_small_comma.png"};
    if (character == 'k')
        return {"num_small_km.png"};
    // Other non-digits end up as 0 here, so "-5k" shows 0, 5 and the km sign.
    return {"num_small_" + std::to_string(numericValue(character)) + ".png"};
}
