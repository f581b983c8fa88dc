#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/sdl/Texture2D.h"

namespace engine {

// One picture inside a texture. A trimmed frame stores only its non-transparent part: `rect`, placed
// `offset` pixels (x right, y up) from the centre of the picture's original size. A rotated frame is
// stored turned 90° clockwise, so it occupies rect.height × rect.width pixels of the texture at
// rect.origin. The texture may be null (its file was missing): such a frame keeps its geometry and draws
// as nothing.
class SpriteFrame : public Ref {
public:
    // Autoreleased. `texture` is retained.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // A whole, untrimmed region of a texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return _texture.get(); }
    // Size is the picture's upright size; origin is where its stored pixels begin (top left).
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    // The pixels the frame occupies in the texture, as stored (turned for rotated frames).
    Rect getStoredRect() const;

private:
    SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                const Size& originalSize);

    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

} // namespace engine
