#pragma once

#include "Artwork.h"

namespace assetgen {

// The control pad strip and everything drawn on it: the base picture with the player's car, the
// ten-step speed gauge, the flash, the max sign, the level and mode boxes, and the digit glyphs of
// the read-outs, the clock and the recharge countdown.
class HudArt {
public:
    static void addPad(Artwork& art);
    static void addDigits(Artwork& art);
    static Canvas gauge(int litBars);
    static Canvas smallDigit(int digit);
};

} // namespace assetgen
