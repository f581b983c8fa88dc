#pragma once

// Helpers for the drawing tests: a clean engine state per test, drawing a node tree into an offscreen
// view, and reading pixels of surfaces and PNG files.

#include "EngineFixture.h"

#include "engine/DrawList.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/sdl/OffscreenView.h"
#include "engine/sdl/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace rovix::test {

// Resets the engine after each test (resetEngine), so textures die where a test expects.
class EngineTest : public testing::Test {
protected:
    void TearDown() override { resetEngine(); }
    static void drainPool() { engine::AutoreleasePool::current().clear(); }
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A PNG file as 32-bit ARGB pixels, or null.
inline SurfacePtr loadImage(const std::string& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded)
        return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

inline engine::Color4B pixelAt(const SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    engine::Color4B color;
    SDL_GetRGBA(pixel, surface->format, &color.r, &color.g, &color.b, &color.a);
    return color;
}

// A surface of one colour; the caller fills in what the test needs.
inline SurfacePtr makeSurface(int width, int height, engine::Color4B color = {0, 0, 0, 0}) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    return surface;
}

inline void setPixel(SDL_Surface* surface, int x, int y, engine::Color4B color) {
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    reinterpret_cast<uint32_t*>(row)[x] = SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a);
}

// A 4x2 picture whose every pixel differs: red ramps with x, green with y, and one blue corner. Turned,
// mirrored or misplaced, it shows.
inline engine::Texture2D* rampTexture() {
    SurfacePtr pixels = makeSurface(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            setPixel(pixels.get(), x, y,
                     engine::Color4B{static_cast<uint8_t>(60 * x + 30), static_cast<uint8_t>(200 * y + 20),
                                     static_cast<uint8_t>(x == 0 && y == 0 ? 255 : 0), 255});
    return engine::Texture2D::createWithSurface(pixels.get());
}

// A solid rectangle over the whole design area, to draw pictures onto a known background.
inline engine::DrawCommand backgroundCommand(const engine::Size& design, engine::Color4B color) {
    engine::DrawCommand command;
    command.target = engine::Rect(0, 0, design.width, design.height);
    command.color = color;
    return command;
}

// The list a frame would draw for this tree, on top of an optional background.
inline engine::DrawList drawTree(const engine::Node& root, const engine::DrawCommand* background = nullptr) {
    engine::DrawList list;
    if (background)
        list.push_back(*background);
    root.visit(list, engine::Transform{}, 255);
    return list;
}

// `over` blended onto an opaque `under` with straight alpha.
inline engine::Color4B blendOver(engine::Color4B over, engine::Color4B under) {
    auto mix = [&](uint8_t s, uint8_t d) {
        return static_cast<uint8_t>((s * over.a + d * (255 - over.a)) / 255);
    };
    return engine::Color4B{mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 255};
}

inline bool near(engine::Color4B a, engine::Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

} // namespace rovix::test

// Readable failure messages for the engine's value types.
namespace engine {
inline std::ostream& operator<<(std::ostream& out, Color4B c) {
    return out << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
inline void PrintTo(const Vec2& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Size& s, std::ostream* out) {
    *out << s.width << "x" << s.height;
}
inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << "{" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << "x" << r.size.height << "}";
}
} // namespace engine
