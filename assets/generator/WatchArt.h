#pragma once

#include "Artwork.h"

namespace assetgen {

// The wrist watch around the dial: the five skins of the body (left, one-pixel middle with the dial
// window, right), its buttons, the background behind it, the crack overlay of a crash, and the small
// liquid-crystal icons of the strip under the dial.
class WatchArt {
public:
    static constexpr int kSkinCount = 5;

    static void addBodies(Artwork& art);
    static void addButtons(Artwork& art);
    static void addStripIcons(Artwork& art);
    static void addBackground(Artwork& art);
    static void addCrack(Artwork& art);

    // The whole body of a skin before it is cut into its three pictures (for the preview).
    static Canvas fullBody(int skin, int middleWidth);
};

} // namespace assetgen
