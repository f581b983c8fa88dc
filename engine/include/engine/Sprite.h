#pragma once

#include "engine/BlendFunc.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/sdl/Texture2D.h"

#include <string>

namespace engine {

// A node that shows one picture: a sprite-sheet frame, an image file or a texture. Its content size is
// the picture's original (untrimmed) size; a trimmed frame is drawn at its offset inside it and a
// rotated frame is drawn turned back.
//
// Missing pictures show as nothing: every factory returns a sprite, and when the image file or frame
// name is missing the sprite is empty (no frame, content size 0) after one log line. A caller that must
// know asks getSpriteFrame() for nullptr. A frame whose texture file was missing keeps its size and
// draws nothing.
class Sprite : public Node {
public:
    // Empty: draws nothing; give it a content size to use it as a box.
    static Sprite* create();
    // An image file resolved by FileUtils and kept in the TextureCache.
    static Sprite* create(const std::string& imageFile);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);

    // Shows the frame and takes its original size as content size. nullptr empties the picture and keeps
    // the content size.
    void setSpriteFrame(SpriteFrame* frame);
    // By name in the SpriteFrameCache; a missing name empties the picture, with one log line.
    void setSpriteFrame(const std::string& frameName);
    // The frame shown (retained by the sprite), or nullptr.
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    // Shows a whole texture (nullptr empties the picture).
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& imageFile);
    Texture2D* getTexture() const { return _frame ? _frame->getTexture() : nullptr; }
    // Shows a part of the current texture, untrimmed, in its pixels (origin top left).
    void setTextureRect(const Rect& rect);
    Rect getTextureRect() const { return _frame ? _frame->getRect() : Rect(); }

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    bool isFlippedX() const { return _flippedX; }
    void setBlendMode(BlendMode mode) { _blend = mode; }
    BlendMode getBlendMode() const { return _blend; }
    void setBlendFunc(const BlendFunc& func) { _blend = func.toBlendMode(); }
    BlendFunc getBlendFunc() const { return BlendFunc::fromBlendMode(_blend); }

    // The one quad this sprite draws under `transform` (node space → design space); false when it draws
    // nothing (no picture, no texture, fully transparent).
    bool makeDrawCommand(const Transform& transform, uint8_t opacity, DrawCommand& command) const;

protected:
    Sprite();
    void draw(DrawList& list, const Transform& transform, uint8_t opacity) const override;

private:
    RefPtr<SpriteFrame> _frame;
    bool _flippedX = false;
    BlendMode _blend = BlendMode::Normal;
};

} // namespace engine
