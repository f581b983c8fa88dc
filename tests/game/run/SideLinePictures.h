#pragma once

#include "run/UI_SideLine.h"
#include "run/UI_SideLineClearance.h"

#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace rovix::test {

// The frame number of `style` a roadside line shows, or -1. A still screen's lines show copies of the
// pictures kept by the clearance beside them.
inline int shownSideLineFrame(const engine::Sprite* line, int style) {
    if (const engine::Node* road = line->getParent())
        for (const engine::Node* sibling : road->getChildren())
            if (const auto* clearance = dynamic_cast<const UI_SideLineClearance*>(sibling))
                if (const int frame = clearance->shownFrame(line); frame >= 0)
                    return frame;
    for (int frame = 0; frame < 2; ++frame) {
        engine::Texture2D* picture =
            engine::TextureCache::getInstance()->getTextureForKey(UI_SideLine::framePath(style, frame));
        if (picture && line->getTexture() == picture)
            return frame;
    }
    return -1;
}

} // namespace rovix::test
