#pragma once

#include "Artwork.h"

namespace assetgen {

// Pictures that cross or light up the road: the praise and level-up notices (one picture per row,
// growing with the perspective), the start lights, READY, the 3-2-1 countdown and START, and the beam
// of the continue animation.
class NoticeArt {
public:
    static void addNotices(Artwork& art);
    static void addStartSignals(Artwork& art);
    static void addContinueBeam(Artwork& art);
};

} // namespace assetgen
