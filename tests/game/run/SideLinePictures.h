#pragma once

#include "run/UI_SideLine.h"

#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace rovix::test {

// The frame number of `style` a roadside line shows, or -1.
inline int shownSideLineFrame(const engine::Sprite* line, int style) {
    for (int frame = 0; frame < 2; ++frame) {
        engine::Texture2D* picture =
            engine::TextureCache::getInstance()->getTextureForKey(UI_SideLine::framePath(style, frame));
        if (picture && line->getTexture() == picture)
            return frame;
    }
    return -1;
}

} // namespace rovix::test
