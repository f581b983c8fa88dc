#pragma once

#include "engine/Types.h"

#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

// One textured (or solid) quad, already placed in design units. The scene walk fills a list of these
// and the view draws it; two equal lists draw the same picture, so an unchanged frame is not redrawn.
struct DrawCommand {
    const Texture2D* texture = nullptr; // none: a solid rectangle of `color`
    uint64_t textureVersion = 0;        // changes when a texture's pixels change (labels)
    Rect source;                        // pixels of the texture, origin top left, as stored
    Rect target;                        // design units, origin bottom left, y up
    Color4B color = Color4B::WHITE;     // tint and alpha (opacity folded into color.a)
    BlendMode blend = BlendMode::Normal;
    bool flipX = false;
    bool rotated = false; // the source region is stored turned 90° clockwise; draw it turned back
    // Design units like `target`: only the pixels inside it are drawn, exactly as the whole quad would
    // draw them there. Empty: the whole quad.
    Rect clip;

    bool operator==(const DrawCommand& o) const {
        return texture == o.texture && textureVersion == o.textureVersion && source == o.source &&
               target == o.target && color == o.color && blend == o.blend && flipX == o.flipX &&
               rotated == o.rotated && clip == o.clip;
    }
    bool operator!=(const DrawCommand& o) const { return !(*this == o); }
};

using DrawList = std::vector<DrawCommand>;

} // namespace engine
