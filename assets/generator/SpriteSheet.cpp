/*
 * Collects named pictures and turns them into one texture plus its property list. write() packs
 * the sizes first and then paints each picture at the position it was given, so a frame that does
 * not fit throws before any file is written.
 */
#include "SpriteSheet.h"

#include "GenError.h"
#include "PlistWriter.h"
#include "ResourceTree.h"
#include "SheetPacker.h"

namespace assetgen {

void SpriteSheet::add(const std::string& frameName, Canvas picture) {
    if (_frames.count(frameName)) {
        throw GenError(_name + ": frame " + frameName + " is drawn twice");
    }
    _frames.emplace(frameName, std::move(picture));
}

void SpriteSheet::write(ResourceTree& tree, int maxSize) const {
    // The map yields frames in name order, so the order of the add() calls has no effect.
    std::vector<FrameSize> sizes;
    for (const auto& [frameName, picture] : _frames) {
        sizes.push_back({frameName, picture.width(), picture.height()});
    }
    const PackedSheet packed = packFrames(_name, sizes, maxSize);
    Canvas texture(packed.width, packed.height);
    for (const PackedFrame& frame : packed.frames) {
        texture.paint(_frames.at(frame.name), frame.x, frame.y);
    }
    const std::string textureName = _name + ".png";
    tree.writePng("Textures/" + textureName, texture);
    tree.writeText("Textures/" + _name + ".plist", writeFormat2Plist(packed, textureName));
}

} // namespace assetgen
