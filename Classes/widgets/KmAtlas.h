#pragma once

#include "widgets/DigitAtlas.h"

// Small digits for speed, distance and level: "." is drawn as the decimal comma and "k" as the km sign.
class KmAtlas : public DigitAtlas {
public:
    static KmAtlas* allocObject(const std::string& text);
    void initObject(const std::string& text);

protected:
    Glyph glyphOf(char character) const override;

private:
    KmAtlas() = default;
};
