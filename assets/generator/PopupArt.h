#pragma once

#include "Artwork.h"

namespace assetgen {

// Pictures shown over the watch: the popups' two-frame titles, their buttons, the busy spinner,
// the item shop's parts and the sibling-app banners of the exit popup. They use the watch's
// dot-matrix lettering in a bright backlit green so that they read on the darkened screen.
class PopupArt {
public:
    static void addTitles(Artwork& art);
    static void addButtons(Artwork& art);
    static void addSpinner(Artwork& art);
    static void addShopParts(Artwork& art);
    static void addBanners(Artwork& art);
};

} // namespace assetgen
