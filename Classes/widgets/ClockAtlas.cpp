/*
 * Supplies frame names to the digit row and adds the blinking colon beside it.
 */
#include "widgets/ClockAtlas.h"

#include "engine/ActionInterval.h"
#include "engine/Sprite.h"

using namespace engine;

void ClockAtlas::initClockAtlas(const std::string& text, const std::string& framePrefix, Vec2 colonPosition) {
    _framePrefix = framePrefix;
    // Needs the prefix stored already, since it builds the glyphs at once through glyphOf.
    initDigitAtlas(text);
    _colon = Sprite::createWithSpriteFrameName(framePrefix + "sec.png");
    _colon->setAnchorPoint({0, 0});
    _colon->setPosition(colonPosition);
    _colon->runAction(RepeatForever::create(Blink::create(1.0f, 1)));
    // A child of the widget, not of the glyph container, so setString's rebuild leaves it
    // blinking.
    addChild(_colon);
}

DigitAtlas::Glyph ClockAtlas::glyphOf(char character) const {
    if (character == ':')
        return {_framePrefix + "sec.png", false};
    return {_framePrefix + std::to_string(numericValue(character)) + ".png"};
}
