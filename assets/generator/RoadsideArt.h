#pragma once

#include "Artwork.h"

namespace assetgen {

// The glass backdrop tiles (normal and backlit) and the sixteen roadside line pictures.
// A line picture carries the road's left edge with its rumble strip, the lane divider, the ghosts of
// every road cell on its side of the axis and one of eight roadside styles; its two frames light
// alternate dashes and objects, which reads as motion when they are swapped.
class RoadsideArt {
public:
    static constexpr int kStyleCount = 8;

    static void addBackdropTiles(Artwork& art);
    static void addLinePictures(Artwork& art);
    static Canvas linePicture(int style, int frame);
    static Canvas backdropTile(bool backlight);
};

} // namespace assetgen
