#pragma once

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

// Shows a part of a sprite as a bar. The midpoint is where the bar starts growing (in the sprite's
// unit square) and the bar change rate says which axes grow: midpoint (0, y) with rate (1, 0) grows from
// the left, (1, y) with (1, 0) from the right, (x, 0) with (0, 1) from the bottom. An axis whose rate
// is 0 is always shown whole. Only the bar type is drawn.
class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // Retains the sprite; its content size becomes the timer's. A null sprite draws nothing.
    static ProgressTimer* create(Sprite* sprite);

    void setType(Type type);
    Type getType() const { return _type; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    // 0 to 100; values outside are clamped.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    Sprite* getSprite() const { return _sprite.get(); }

    // The shown part of the unit square: [min, max] on each axis.
    void visibleFraction(Vec2& min, Vec2& max) const;

protected:
    explicit ProgressTimer(Sprite* sprite);
    void draw(DrawList& list, const Transform& transform, uint8_t opacity) const override;

private:
    RefPtr<Sprite> _sprite;
    Type _type = Type::BAR;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    float _percentage = 0;
};

} // namespace engine
