/*
 * Sets up the nine sprite sheets and files a button's three pictures under names that share one
 * stem.
 */
#include "Artwork.h"

namespace assetgen {

// The order matters, since sheet(n) picks by position. The tree is held by reference and must
// outlive this object.
Artwork::Artwork(ResourceTree& resourceTree)
    : tree(resourceTree), sheets{SpriteSheet("image_00"), SpriteSheet("image_01"), SpriteSheet("image_02"),
                                 SpriteSheet("image_03"), SpriteSheet("image_04"), SpriteSheet("image_05"),
                                 SpriteSheet("image_06"), SpriteSheet("image_07"), SpriteSheet("image_08")} {}

void Artwork::addButton(int sheetIndex, const std::string& name, Canvas normal, Canvas selected,
                        Canvas disabled) {
    sheet(sheetIndex).add(name + ".png", std::move(normal));
    sheet(sheetIndex).add(name + "_sel.png", std::move(selected));
    sheet(sheetIndex).add(name + "_dis.png", std::move(disabled));
}

} // namespace assetgen
