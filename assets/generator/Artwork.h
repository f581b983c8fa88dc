#pragma once

#include "ResourceTree.h"
#include "SpriteSheet.h"

#include <array>
#include <string>

namespace assetgen {

// Where the drawing code puts its pictures: the nine sprite sheets and the loose image files.
struct Artwork {
    explicit Artwork(ResourceTree& resourceTree);

    // Sheet n is "image_0n".
    SpriteSheet& sheet(int n) { return sheets.at(static_cast<size_t>(n)); }
    // Adds the three pictures of a button (name.png, name_sel.png, name_dis.png) to a sheet.
    void addButton(int sheetIndex, const std::string& name, Canvas normal, Canvas selected, Canvas disabled);

    ResourceTree& tree;
    std::array<SpriteSheet, 9> sheets;
};

} // namespace assetgen
