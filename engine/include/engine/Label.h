#pragma once

#include "engine/Node.h"
#include "engine/sdl/Texture2D.h"

#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text drawn with a TrueType font. The text is laid out into an owned texture whenever it or its layout
// changes (the texture's version changes with it); colour, shadow and opacity only change how that
// texture is drawn.
//
// Every character is drawn with the first font that has it: the label's own font, then the process-wide
// fallback fonts in order. A character that no font has, and the bytes of invalid UTF-8, draw as
// nothing. Lines break at "\n" and, with a fixed width, between words (or anywhere in a word too long
// for a line, and beside CJK characters). With fixed dimensions the content size is those dimensions and
// the text is aligned inside them; without, it is the size of the text. A missing font file gives a
// label that draws nothing, after one log line.
class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(0, 0),
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);

    // Font files tried after a label's own font, in order (names resolved by FileUtils).
    static void setFallbackFonts(std::vector<std::string> fontFiles);
    static const std::vector<std::string>& getFallbackFonts();
    // Closes every open font; labels open them again when they next lay out text.
    static void closeFonts();

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // The glyphs' colour and alpha; the node colour (setColor) tints on top of it.
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    // A copy of the text drawn behind it, `offset` design units away (x right, y up).
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2));
    void disableShadow() { _shadow = false; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    float getFontSize() const { return _fontSize; }
    // The laid-out text (white glyphs on transparent pixels), or nullptr when there is nothing to draw.
    Texture2D* getTexture() const { return _texture.get(); }

protected:
    Label(const std::string& fontFile, float fontSize);
    void draw(DrawList& list, const Transform& transform, uint8_t opacity) const override;

private:
    void layOut();

    std::string _text;
    std::string _fontFile;
    float _fontSize;
    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Color4B _textColor = Color4B::WHITE;
    bool _shadow = false;
    Color4B _shadowColor = Color4B::BLACK;
    Size _shadowOffset;
    RefPtr<Texture2D> _texture;
};

} // namespace engine
