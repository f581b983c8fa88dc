#pragma once

#include "Artwork.h"

namespace assetgen {

// The pictures of the fifteen catalog slots: a large colour picture for the shop cards
// (itemshop_item_NN) and a liquid-crystal icon for the strip's item slots (alam_item_NN).
// Slot 0 links to the game-watch sibling app, 1..4 are continue items, 5..9 battery items (9 unlimited),
// 10..13 watch skins and 14 links to the watch-face sibling app.
class ItemArt {
public:
    static constexpr int kSlotCount = 15;
    enum class Kind { GameWatchApp, Continue, Battery, Skin, WatchFaceApp };
    struct Slot {
        Kind kind;
        const char* badge; // the amount shown on the picture ("" for none, "*" for unlimited)
        int skin;          // body picture number of a skin slot
    };
    static const Slot& slot(int index);

    static void addItems(Artwork& art);
    static Canvas shopPicture(int index);
};

} // namespace assetgen
