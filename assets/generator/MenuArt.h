#pragma once

#include "Artwork.h"

namespace assetgen {

// The liquid-crystal lettering of the dial's menus: option rows, the rate question, the ranking table
// and the title's press-any-key prompt.
class MenuArt {
public:
    static void addOptionScreen(Artwork& art);
    static void addRateScreen(Artwork& art);
    static void addRankingScreen(Artwork& art);
    static void addTitlePrompt(Artwork& art);
};

} // namespace assetgen
