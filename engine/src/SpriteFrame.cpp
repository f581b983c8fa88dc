/*
 * Describes one picture in a texture: its rectangle, whether it is stored turned, and where it
 * sits in the untrimmed original. A frame made from a bare rectangle counts as upright and
 * untrimmed.
 */
#include "engine/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    return autoreleased(new SpriteFrame(texture, rect, rotated, offset, originalSize));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize)
    : _texture(texture), _rect(rect), _rotated(rotated), _offset(offset), _originalSize(originalSize) {}

// _rect holds the upright size, so a turned picture of 30 by 50 covers 50 by 30 in the texture.
Rect SpriteFrame::getStoredRect() const {
    if (!_rotated)
        return _rect;
    return Rect(_rect.origin.x, _rect.origin.y, _rect.size.height, _rect.size.width);
}

} // namespace engine
