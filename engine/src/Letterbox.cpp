#include "engine/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Far outside any output; keeps rounding of absurd coordinates in the range of int.
constexpr float kPixelLimit = 1 << 24;

// An edge halfway between two pixel boundaries goes to the one nearer the design origin (left, bottom),
// so a picture placed half a unit off the grid covers exactly the pixels it would on the grid: the game's
// root layer sits at (0.5, 0.5), and rounding those halves away from zero left the window's leftmost
// column uncovered. Design y grows upwards, so in pixel rows the bottom side is the larger value.
int roundEdgeTowardsLeft(float value) {
    return static_cast<int>(std::ceil(std::clamp(value, -kPixelLimit, kPixelLimit) - 0.5f));
}

int roundEdgeTowardsBottom(float value) {
    return static_cast<int>(std::floor(std::clamp(value, -kPixelLimit, kPixelLimit) + 0.5f));
}

int whole(float value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.f, kPixelLimit)));
}

} // namespace

Letterbox::Letterbox(const Size& design, const Size& output, const PixelRect& viewport)
    : _design(design), _output(output), _viewport(viewport) {
    _scaleX = design.width > 0 ? static_cast<float>(viewport.w) / design.width : 1;
    _scaleY = design.height > 0 ? static_cast<float>(viewport.h) / design.height : 1;
}

Letterbox Letterbox::exactFit(const Size& design, const Size& output) {
    return Letterbox(design, output, PixelRect{0, 0, whole(output.width), whole(output.height)});
}

Letterbox Letterbox::keepAspect(const Size& design, const Size& output) {
    if (design.width <= 0 || design.height <= 0)
        return exactFit(design, output);
    const float scale = std::min(output.width / design.width, output.height / design.height);
    const int width = std::min(whole(design.width * scale), whole(output.width));
    const int height = std::min(whole(design.height * scale), whole(output.height));
    const int x = (whole(output.width) - width) / 2;
    const int y = (whole(output.height) - height) / 2;
    return Letterbox(design, output, PixelRect{x, y, width, height});
}

Letterbox::PixelRect Letterbox::toPixels(const Rect& r) const {
    const float left = static_cast<float>(_viewport.x) + r.getMinX() * _scaleX;
    const float right = static_cast<float>(_viewport.x) + r.getMaxX() * _scaleX;
    const float top = static_cast<float>(_viewport.y) + (_design.height - r.getMaxY()) * _scaleY;
    const float bottom = static_cast<float>(_viewport.y) + (_design.height - r.getMinY()) * _scaleY;
    const int x0 = roundEdgeTowardsLeft(left);
    const int y0 = roundEdgeTowardsBottom(top);
    return PixelRect{x0, y0, roundEdgeTowardsLeft(right) - x0, roundEdgeTowardsBottom(bottom) - y0};
}

bool Letterbox::toDesign(const Vec2& pixel, Vec2& design) const {
    const float x = pixel.x - static_cast<float>(_viewport.x);
    const float y = pixel.y - static_cast<float>(_viewport.y);
    if (x < 0 || y < 0 || x >= static_cast<float>(_viewport.w) || y >= static_cast<float>(_viewport.h))
        return false;
    design = Vec2(x / _scaleX, _design.height - y / _scaleY);
    return true;
}

} // namespace engine
