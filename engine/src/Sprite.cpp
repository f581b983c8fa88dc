/*
 * Draws one SpriteFrame, a rectangle of a texture, as a single quad. Whether the picture is given
 * by file, frame name, texture or rectangle, the setters end in setSpriteFrame, which also takes
 * the content size from the frame. makeDrawCommand does the geometry and reports whether there is
 * anything to draw, which lets ProgressTimer cut the finished command down before listing it.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <utility>

namespace engine {

// Sprites are placed by their centre unless told otherwise.
Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Sprite* Sprite::create() {
    return autoreleased(new Sprite());
}

Sprite* Sprite::create(const std::string& imageFile) {
    Sprite* sprite = create();
    sprite->setTexture(imageFile);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(frameName);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    _frame = frame;
    // Clearing the frame leaves the previous content size in place.
    if (frame)
        setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame)
        log("sprite: no sprite frame named \"%s\"", frameName.c_str());
    // An unknown name clears the picture instead of keeping the old one.
    setSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        setSpriteFrame(nullptr);
        return;
    }
    const Size size = texture->getContentSize();
    setSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height)));
}

void Sprite::setTexture(const std::string& imageFile) {
    setTexture(TextureCache::getInstance()->addImage(imageFile));
}

void Sprite::setTextureRect(const Rect& rect) {
    assert(getTexture() && "setTextureRect needs a texture");
    if (getTexture())
        setSpriteFrame(SpriteFrame::createWithTexture(getTexture(), rect));
}

bool Sprite::makeDrawCommand(const Transform& transform, uint8_t opacity, DrawCommand& command) const {
    if (!_frame || !_frame->getTexture() || opacity == 0)
        return false;
    const Rect& rect = _frame->getRect();
    const Size& original = _frame->getOriginalSize();
    const Vec2& offset = _frame->getOffset();
    // The offset runs from the centre of the original picture to the centre of the trimmed one.
    // For an original width of 100, a trimmed width of 60 and an offset of 5, x is 25; flipped it
    // is 15, which mirrors the span 25 to 85 into 15 to 75.
    const float x = (original.width - rect.size.width) / 2 + (_flippedX ? -offset.x : offset.x);
    const float y = (original.height - rect.size.height) / 2 + offset.y;
    Vec2 low = transform.apply(Vec2(x, y));
    Vec2 high = transform.apply(Vec2(x + rect.size.width, y + rect.size.height));
    bool flipped = _flippedX;
    // A negative scale mirrors: horizontally it becomes a flip; vertically it is only made upright.
    if (high.x < low.x) {
        std::swap(low.x, high.x);
        // Toggling, not setting, lets a flipped sprite under a negative scale come out unflipped
        // again.
        flipped = !flipped;
    }
    if (high.y < low.y)
        std::swap(low.y, high.y);

    Texture2D* texture = _frame->getTexture();
    command.texture = texture;
    command.textureVersion = texture->getVersion();
    // The source uses the sides as stored in the texture, while the target above was built from
    // the upright size.
    command.source = _frame->getStoredRect();
    command.target = Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    const Color3B& color = getColor();
    command.color = Color4B{color.r, color.g, color.b, opacity};
    command.blend = _blend;
    command.flipX = flipped;
    command.rotated = _frame->isRotated();
    return true;
}

void Sprite::draw(DrawList& list, const Transform& transform, uint8_t opacity) const {
    DrawCommand command;
    if (makeDrawCommand(transform, opacity, command))
        list.push_back(command);
}

} // namespace engine
