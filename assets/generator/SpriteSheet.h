#pragma once

#include "Canvas.h"

#include <map>
#include <string>

namespace assetgen {

class ResourceTree;

// The frames of one sheet ("image_03"), collected by the artwork code and written as
// Textures/<name>.png with its property list Textures/<name>.plist.
class SpriteSheet {
public:
    explicit SpriteSheet(std::string name) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }
    // Throws GenError when the name is already on this sheet.
    void add(const std::string& frameName, Canvas picture);
    const std::map<std::string, Canvas>& frames() const { return _frames; }

    // Packs and writes the texture and the plist; throws GenError when a frame does not fit.
    void write(ResourceTree& tree, int maxSize) const;

private:
    std::string _name;
    std::map<std::string, Canvas> _frames;
};

} // namespace assetgen
