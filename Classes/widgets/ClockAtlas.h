#pragma once

#include "widgets/DigitAtlas.h"

#include "engine/Types.h"

// Digits of a "%02d:%02d" time. The ":" keeps its place in the row but is drawn invisible; a separate
// colon at a fixed place beside the row blinks instead, hidden during the first half of every second.
class ClockAtlas : public DigitAtlas {
public:
    engine::Sprite* getColon() const { return _colon; }

protected:
    ClockAtlas() = default;
    // Frames are framePrefix + digit + ".png"; the colon is framePrefix + "sec.png".
    void initClockAtlas(const std::string& text, const std::string& framePrefix, engine::Vec2 colonPosition);
    Glyph glyphOf(char character) const override;

private:
    std::string _framePrefix;
    engine::Sprite* _colon = nullptr; // child
};
