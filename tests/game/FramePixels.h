#pragma once

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/sdl/OffscreenView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rovix::test {

// Reading the drawn frame of the offscreen view: where a node lies on it, and how readable a text is by
// the contrast ratio of relative luminances (as for web content: 4.5 is the least for normal text).
class FramePixels {
public:
    // Whole pixels, origin top left, x1 and y1 past the end.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Box grown(int by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
        bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    };

    explicit FramePixels(engine::OffscreenView& view) : _view(view) {}

    // Draws the frame as the scene is now, without moving time on.
    static void draw() { engine::Director::getInstance()->mainLoop(0, true); }

    engine::Color4B at(int x, int y) const { return _view.readPixel(x, y); }
    int width() const { return static_cast<int>(_view.getFrameSize().width); }
    int height() const { return static_cast<int>(_view.getFrameSize().height); }

    // A point of the window (design units, y up) → its pixel.
    void toPixel(const engine::Vec2& point, int& x, int& y) const {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        x = static_cast<int>(std::floor(point.x * width() / win.width));
        y = static_cast<int>(std::floor((win.height - point.y) * height() / win.height));
    }
    // The pixels a node's content box covers.
    Box boxOf(const engine::Node* node) const {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace({0, 0});
        const engine::Vec2 b = node->convertToWorldSpace({size.width, size.height});
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        const float sx = width() / win.width;
        const float sy = height() / win.height;
        return {static_cast<int>(std::floor(std::min(a.x, b.x) * sx)),
                static_cast<int>(std::floor((win.height - std::max(a.y, b.y)) * sy)),
                static_cast<int>(std::ceil(std::max(a.x, b.x) * sx)),
                static_cast<int>(std::ceil((win.height - std::min(a.y, b.y)) * sy))};
    }

    static double luminance(const engine::Color4B& c) {
        auto linear = [](uint8_t v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    }
    static double contrast(const engine::Color4B& a, const engine::Color4B& b) {
        const double la = luminance(a);
        const double lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
    static int distance(const engine::Color4B& a, const engine::Color4B& b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }

    // The pixel inside `box` nearest to `colour`: the text as drawn.
    engine::Color4B nearestInside(const Box& box, const engine::Color4B& colour) const {
        engine::Color4B best{0, 0, 0, 0};
        int bestDistance = 256;
        for (int y = std::max(0, box.y0); y < std::min(height(), box.y1); ++y)
            for (int x = std::max(0, box.x0); x < std::min(width(), box.x1); ++x)
                if (const int d = distance(at(x, y), colour); d < bestDistance) {
                    bestDistance = d;
                    best = at(x, y);
                }
        return best;
    }
    // The least contrast between `text` and the pixels of a ring round `box`, from `gap` to `gap + width`
    // pixels outside it: what the eye reads the text against.
    double leastContrastAround(const Box& box, const engine::Color4B& text, int gap = 2,
                               int width = 4) const {
        const Box inner = box.grown(gap);
        const Box outer = box.grown(gap + width);
        double least = 21;
        for (int y = std::max(0, outer.y0); y < std::min(height(), outer.y1); ++y)
            for (int x = std::max(0, outer.x0); x < std::min(this->width(), outer.x1); ++x)
                if (!inner.contains(x, y))
                    least = std::min(least, contrast(text, at(x, y)));
        return least;
    }

private:
    engine::OffscreenView& _view;
};

} // namespace rovix::test
