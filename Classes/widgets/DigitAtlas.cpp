/*
 * Turns a string into a row of sprites: the subclass's glyphOf names each picture, and a changed
 * text discards the whole row and lays it out anew.
 */
#include "widgets/DigitAtlas.h"

#include "engine/Sprite.h"

using namespace engine;

void DigitAtlas::initDigitAtlas(const std::string& text) {
    setAnchorPoint({0, 0});
    _glyphs = Sprite::createWithSpriteFrameName("dot.png");
    _glyphs->setAnchorPoint({0, 0});
    _glyphs->setPosition(0, 0);
    // Assigned directly because setString's equality check would skip the first build for an empty
    // text.
    _text = text;
    rebuildGlyphs();
    addChild(_glyphs);
}

void DigitAtlas::setString(const std::string& text) {
    if (text == _text)
        return;
    _text = text;
    rebuildGlyphs();
}

int DigitAtlas::numericValue(char character) {
    return character >= '0' && character <= '9' ? character - '0' : 0;
}

void DigitAtlas::rebuildGlyphs() {
    _glyphs->removeAllChildren();
    float x = 0;
    float height = 0;
    for (char character : _text) {
        const Glyph glyph = glyphOf(character);
        Sprite* sprite = Sprite::createWithSpriteFrameName(glyph.frameName);
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(x, 0);
        sprite->setVisible(glyph.visible);
        _glyphs->addChild(sprite);
        if (_glyphs->getChildrenCount() == 1)
            height = sprite->getContentSize().height;
        // Invisible glyphs advance the row too: widths 20, 8 and 20 give x 0, 20 and 28, and a
        // total of 48.
        x += sprite->getContentSize().width;
    }
    _glyphs->setContentSize({x, height});
    setContentSize(_glyphs->getContentSize());
}
