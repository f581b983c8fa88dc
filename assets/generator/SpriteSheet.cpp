#include "SpriteSheet.h"

#include "GenError.h"
#include "PlistWriter.h"
#include "ResourceTree.h"
#include "SheetPacker.h"

namespace assetgen {

void SpriteSheet::add(const std::string& frameName, Canvas picture) {
    if (frames_.count(frameName)) {
        throw GenError(name_ + ": frame " + frameName + " is drawn twice");
    }
    frames_.emplace(frameName, std::move(picture));
}

void SpriteSheet::write(ResourceTree& tree, int maxSize) const {
    std::vector<FrameSize> sizes;
    for (const auto& [frameName, picture] : frames_) {
        sizes.push_back({frameName, picture.width(), picture.height()});
    }
    const PackedSheet packed = packFrames(name_, sizes, maxSize);
    Canvas texture(packed.width, packed.height);
    for (const PackedFrame& frame : packed.frames) {
        texture.paint(frames_.at(frame.name), frame.x, frame.y);
    }
    const std::string textureName = name_ + ".png";
    tree.writePng("Textures/" + textureName, texture);
    tree.writeText("Textures/" + name_ + ".plist", writeFormat2Plist(packed, textureName));
}

} // namespace assetgen
