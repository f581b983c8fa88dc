/*
 * Plain value types for geometry, colour and blending, shared by layout and drawing. They own
 * nothing and compare by exact value, so two floats that differ by the smallest step count as
 * different. Transform carries positions from a node's space to its parent's, and products of
 * transforms collapse a chain of nodes into one.
 */
#pragma once

#include <cstdint>

namespace engine {

// Points and sizes are in design units: origin at the bottom left, y grows upwards.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    // The max getters add size to origin, so they are true maxima only while width and height are
    // not negative.
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    // All four edges count as inside: a rectangle at 0, 0 of size 10 by 10 contains (10, 10), and
    // two rectangles that share an edge both contain its points. With a negative width or height
    // no point is inside.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
};

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    static const Color3B WHITE;
    static const Color3B BLACK;

    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    static const Color4B WHITE;
    static const Color4B BLACK;

    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

// Defined after the structs because a constexpr object needs a complete type; inline lets every
// including source file share one definition.
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};

// Translate + scale: the game never rotates a node, so a transform is x' = a*x + tx, y' = d*y + ty.
struct Transform {
    float a = 1;
    float d = 1;
    float tx = 0;
    float ty = 0;

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + tx, d * p.y + ty}; }
    // this ∘ inner: first inner, then this.
    constexpr Transform operator*(const Transform& inner) const {
        // With this as a = 2, tx = 10 and inner as a = 3, tx = 5, the result is a = 6, tx = 2 * 5
        // + 10 = 20. The point x = 1 gives 8 and then 26 in two steps, and 6 + 20 = 26 in one. The
        // order matters, as swapping the two changes the translation.
        return {a * inner.a, d * inner.d, a * inner.tx + tx, d * inner.ty + ty};
    }
    Transform inverse() const;
    constexpr bool operator==(const Transform& o) const {
        return a == o.a && d == o.d && tx == o.tx && ty == o.ty;
    }
};

enum class BlendMode : uint8_t {
    Normal,   // source alpha, one minus source alpha
    Additive, // source alpha, one
};

} // namespace engine
