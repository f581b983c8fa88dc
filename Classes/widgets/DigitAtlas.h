#pragma once

#include "engine/Node.h"

#include <string>

namespace engine {
class Sprite;
}

// A number drawn as a row of pre-drawn glyph pictures, one per character, left to right. The widget's
// content size is the width of all glyphs and the height of the first one; coordinates inside it are
// design units.
class DigitAtlas : public engine::Node {
public:
    // Rebuilds the glyphs when the text differs from the one shown.
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Holds one sprite per character of the text, in order.
    engine::Sprite* getGlyphContainer() const { return _glyphs; }

protected:
    struct Glyph {
        std::string frameName;
        bool visible = true;
    };

    DigitAtlas() = default;
    void initDigitAtlas(const std::string& text);
    virtual Glyph glyphOf(char character) const = 0;
    // 0..9 for a digit, 0 for any other character.
    static int numericValue(char character);

private:
    void rebuildGlyphs();

    engine::Sprite* _glyphs = nullptr; // child
    std::string _text;
};
