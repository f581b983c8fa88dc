#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {

Vec2 clampUnit(const Vec2& v) {
    return Vec2(std::clamp(v.x, 0.f, 1.f), std::clamp(v.y, 0.f, 1.f));
}

// One axis of the bar: a window of length `length` around `mid`, pushed back inside [0, 1].
void barAxis(float mid, float length, float& low, float& high) {
    low = mid - length / 2;
    high = mid + length / 2;
    if (low < 0) {
        high -= low;
        low = 0;
    }
    if (high > 1) {
        low -= high - 1;
        high = 1;
    }
    low = std::max(low, 0.f);
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return autoreleased(new ProgressTimer(sprite));
}

ProgressTimer::ProgressTimer(Sprite* sprite) : _sprite(sprite) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (sprite)
        setContentSize(sprite->getContentSize());
}

void ProgressTimer::setType(Type type) {
    assert(type == Type::BAR && "only the bar type of progress timer is drawn");
    _type = Type::BAR;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = clampUnit(midpoint);
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = clampUnit(rate);
}

void ProgressTimer::setPercentage(float percentage) {
    _percentage = std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::visibleFraction(Vec2& min, Vec2& max) const {
    const float alpha = _percentage / 100;
    // An axis that does not change is shown whole; one that does shows `alpha` of itself.
    const float lengthX = 1 - _barChangeRate.x + alpha * _barChangeRate.x;
    const float lengthY = 1 - _barChangeRate.y + alpha * _barChangeRate.y;
    barAxis(_midpoint.x, lengthX, min.x, max.x);
    barAxis(_midpoint.y, lengthY, min.y, max.y);
}

void ProgressTimer::draw(DrawList& list, const Transform& transform, uint8_t opacity) const {
    if (!_sprite)
        return;
    // The sprite is drawn in the timer's space, as if it were its child at the origin.
    const Size size = _sprite->getContentSize();
    DrawCommand whole;
    if (!_sprite->makeDrawCommand(transform, opacity, whole))
        return;
    Vec2 min, max;
    visibleFraction(min, max);
    if (max.x <= min.x || max.y <= min.y)
        return;

    // The visible box of the timer, in design units, cut with the sprite's own quad (which may be
    // trimmed smaller than the content size).
    const Vec2 low = transform.apply(Vec2(min.x * size.width, min.y * size.height));
    const Vec2 high = transform.apply(Vec2(max.x * size.width, max.y * size.height));
    const float boxX0 = std::min(low.x, high.x), boxX1 = std::max(low.x, high.x);
    const float boxY0 = std::min(low.y, high.y), boxY1 = std::max(low.y, high.y);
    const Rect& quad = whole.target;
    const float x0 = std::max(boxX0, quad.getMinX()), x1 = std::min(boxX1, quad.getMaxX());
    const float y0 = std::max(boxY0, quad.getMinY()), y1 = std::min(boxY1, quad.getMaxY());
    if (x1 <= x0 || y1 <= y0)
        return;

    // Shares of the quad that stay, measured upright: u from the left, v from the bottom.
    float u0 = (x0 - quad.getMinX()) / quad.size.width, u1 = (x1 - quad.getMinX()) / quad.size.width;
    const float v0 = (y0 - quad.getMinY()) / quad.size.height, v1 = (y1 - quad.getMinY()) / quad.size.height;
    if (whole.flipX) {
        const float mirrored0 = 1 - u1;
        u1 = 1 - u0;
        u0 = mirrored0;
    }
    // The same shares of the stored source. Unrotated: x follows u, y (down) follows 1 - v. Stored turned
    // clockwise: x follows v and y (down) follows u.
    const Rect& source = whole.source;
    DrawCommand part = whole;
    if (!whole.rotated) {
        part.source =
            Rect(source.origin.x + u0 * source.size.width, source.origin.y + (1 - v1) * source.size.height,
                 (u1 - u0) * source.size.width, (v1 - v0) * source.size.height);
    } else {
        part.source =
            Rect(source.origin.x + v0 * source.size.width, source.origin.y + u0 * source.size.height,
                 (v1 - v0) * source.size.width, (u1 - u0) * source.size.height);
    }
    part.target = Rect(x0, y0, x1 - x0, y1 - y0);
    list.push_back(part);
}

} // namespace engine
