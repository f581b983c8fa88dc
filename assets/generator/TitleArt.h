#pragma once

#include "Artwork.h"

namespace assetgen {

// The maker's logo (colour for the splash, one colour for the dial) and the game's logo.
class TitleArt {
public:
    static void addLogos(Artwork& art);
};

} // namespace assetgen
