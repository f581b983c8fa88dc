// Drawing a watch-sized scene at 1920 x 1080 into the offscreen view, three ways:
//   engine     - the scene graph walked by the Director and drawn by the engine's renderer;
//   scaling    - a plain SDL loop on the same software renderer that scales every picture at every draw;
//   prescaled  - a plain SDL loop whose pictures were scaled to their drawn size once, in advance.
// The scene: a full-window background, three large watch-body pictures with alpha scaled by the watch
// scale, and 80 sprites of mixed sizes, some faded and some additive; a few sprites move every frame so
// that no frame is skipped as unchanged.
//
//   rovix_bench_render                      best times per frame over five interleaved repetitions, and
//                                           the ratios
//   rovix_bench_render --callgrind=VARIANT  runs one variant for --frames=N frames with callgrind
//                                           instrumentation around them (used by callgrind.sh)
//
// Goal: engine <= 1.15 x prescaled.

#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/sdl/OffscreenView.h"
#include "engine/sdl/Texture2D.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr float kWatchScale = 0.75f;
constexpr int kSpriteCount = 80;
constexpr int kMovingSprites = 4;

// A picture with soft alpha edges, deterministic from its size and hue.
SDL_Surface* makeArt(int width, int height, uint8_t hue, bool opaque) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            const float dx = (x + 0.5f) / width * 2 - 1, dy = (y + 0.5f) / height * 2 - 1;
            const float edge = 1 - std::sqrt(dx * dx + dy * dy);
            const uint32_t a = opaque ? 255 : static_cast<uint32_t>(std::clamp(edge * 4, 0.f, 1.f) * 255);
            const uint32_t r = (hue + x) & 255, g = (hue * 3 + y) & 255, b = (x ^ y) & 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return surface;
}

struct Placement {
    int art;    // index into the art list
    float x, y; // centre, design units
    float scale;
    uint8_t opacity;
    bool additive;
};

// The scene's pictures and where they go, shared by all three ways of drawing it.
struct SceneSpec {
    std::vector<SDL_Surface*> art;
    std::vector<Placement> placements;

    SceneSpec() {
        art.push_back(makeArt(1280, 720, 40, true)); // background, stretched to the window
        placements.push_back({0, kWidth / 2.f, kHeight / 2.f, 1.5f, 255, false});
        const int body = static_cast<int>(art.size());
        art.push_back(makeArt(420, 1200, 90, false)); // watch body: left, middle, right
        art.push_back(makeArt(700, 1200, 120, false));
        art.push_back(makeArt(420, 1200, 150, false));
        placements.push_back(
            {body, kWidth / 2.f - 560 * kWatchScale, kHeight / 2.f, kWatchScale, 255, false});
        placements.push_back({body + 1, kWidth / 2.f, kHeight / 2.f, kWatchScale, 255, false});
        placements.push_back(
            {body + 2, kWidth / 2.f + 560 * kWatchScale, kHeight / 2.f, kWatchScale, 255, false});
        const int sizes[][2] = {{24, 24}, {48, 32}, {64, 64}, {120, 40}, {200, 120}, {96, 160}};
        const int small = static_cast<int>(art.size());
        for (const auto& size : sizes)
            art.push_back(makeArt(size[0], size[1], static_cast<uint8_t>(size[0] + size[1]), false));
        for (int i = 0; i < kSpriteCount; ++i) {
            Placement p;
            p.art = small + i % 6;
            p.x = 560 + static_cast<float>((i * 97) % 800);
            p.y = 200 + static_cast<float>((i * 61) % 680);
            p.scale = kWatchScale;
            p.opacity = i % 10 == 3 ? 160 : 255;
            p.additive = i % 13 == 5;
            placements.push_back(p);
        }
    }
    ~SceneSpec() {
        for (SDL_Surface* surface : art)
            SDL_FreeSurface(surface);
    }
    static bool moves(size_t index) { return index >= 4 && index < 4 + kMovingSprites; }
    static float wobble(long frame) { return static_cast<float>(frame % 2); }
};

SDL_Rect targetOf(const Placement& p, const SDL_Surface* art, float dx) {
    const int w = static_cast<int>(std::lround(art->w * p.scale)),
              h = static_cast<int>(std::lround(art->h * p.scale));
    return SDL_Rect{static_cast<int>(std::lround(p.x + dx - w / 2.f)),
                    static_cast<int>(std::lround(kHeight - p.y - h / 2.f)), w, h};
}

// --- engine ---------------------------------------------------------------------------------------

class EngineScene {
public:
    explicit EngineScene(const SceneSpec& spec) : _view(kWidth, kHeight) {
        for (SDL_Surface* surface : spec.art) {
            Texture2D* texture = Texture2D::createWithSurface(surface);
            texture->retain();
            _textures.push_back(texture);
        }
        Director* director = Director::getInstance();
        director->setOpenGLView(&_view);
        director->setDesignResolutionSize(kWidth, kHeight);
        Scene* scene = Scene::create();
        for (const Placement& p : spec.placements) {
            Sprite* sprite = Sprite::createWithTexture(_textures[static_cast<size_t>(p.art)]);
            sprite->setPosition(p.x, p.y);
            sprite->setScale(p.scale);
            sprite->setOpacity(p.opacity);
            sprite->setBlendMode(p.additive ? BlendMode::Additive : BlendMode::Normal);
            scene->addChild(sprite);
            _sprites.push_back(sprite);
            _placements.push_back(p);
        }
        director->runWithScene(scene);
    }
    ~EngineScene() {
        Director::destroyInstance();
        AutoreleasePool::current().clear();
        for (Texture2D* texture : _textures)
            texture->release();
    }
    void frame(long index) {
        for (size_t i = 0; i < _sprites.size(); ++i)
            if (SceneSpec::moves(i))
                _sprites[i]->setPositionX(_placements[i].x + SceneSpec::wobble(index));
        Director::getInstance()->mainLoop(1.f / 60);
    }
    OffscreenView& view() { return _view; }

private:
    OffscreenView _view;
    std::vector<Texture2D*> _textures;
    std::vector<Sprite*> _sprites;
    std::vector<Placement> _placements;
};

// --- plain SDL --------------------------------------------------------------------------------------

class PlainScene {
public:
    PlainScene(const SceneSpec& spec, bool prescale) : _spec(spec) {
        _target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        _renderer = SDL_CreateSoftwareRenderer(_target);
        for (size_t i = 0; i < spec.placements.size(); ++i) {
            const Placement& p = spec.placements[i];
            SDL_Surface* art = spec.art[static_cast<size_t>(p.art)];
            SDL_Texture* texture = nullptr;
            if (prescale) {
                const SDL_Rect size = targetOf(p, art, 0);
                SDL_Surface* scaled =
                    SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
                SDL_SoftStretchLinear(art, nullptr, scaled, nullptr);
                texture = SDL_CreateTextureFromSurface(_renderer, scaled);
                SDL_FreeSurface(scaled);
            } else {
                texture = SDL_CreateTextureFromSurface(_renderer, art);
            }
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(texture, p.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_SetTextureAlphaMod(texture, p.opacity);
            _textures.push_back(texture);
        }
    }
    ~PlainScene() {
        for (SDL_Texture* texture : _textures)
            SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(_renderer);
        SDL_FreeSurface(_target);
    }
    void frame(long index) {
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        for (size_t i = 0; i < _spec.placements.size(); ++i) {
            const Placement& p = _spec.placements[i];
            const float dx = SceneSpec::moves(i) ? SceneSpec::wobble(index) : 0;
            const SDL_Rect target = targetOf(p, _spec.art[static_cast<size_t>(p.art)], dx);
            SDL_RenderCopy(_renderer, _textures[i], nullptr, &target);
        }
        SDL_RenderPresent(_renderer);
    }

private:
    const SceneSpec& _spec;
    SDL_Surface* _target = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::vector<SDL_Texture*> _textures;
};

const SceneSpec& spec() {
    static SceneSpec scene;
    return scene;
}

template <class Scene> void runFrames(benchmark::State& state, Scene& scene) {
    long frame = 0;
    for (int i = 0; i < 3; ++i) // warm up: uploads and ready-made copies
        scene.frame(frame++);
    for (auto _ : state) // one iteration is one frame
        scene.frame(frame++);
}

void BM_Engine(benchmark::State& state) {
    EngineScene scene(spec());
    runFrames(state, scene);
}
void BM_PlainScalingEveryDraw(benchmark::State& state) {
    PlainScene scene(spec(), false);
    runFrames(state, scene);
}
void BM_PlainPrescaled(benchmark::State& state) {
    PlainScene scene(spec(), true);
    runFrames(state, scene);
}
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainScalingEveryDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainPrescaled)->Unit(benchmark::kMillisecond)->UseRealTime();

// Remembers the best time per frame of each way over its repetitions, to print the ratios at the end.
// The repetitions of the three ways are interleaved, so a busy spell of the machine does not land on one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            auto [it, added] = _msPerFrame.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
            if (!added)
                it->second = std::min(it->second, run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        auto find = [this](const char* name) {
            auto it = _msPerFrame.find(name);
            return it == _msPerFrame.end() ? 0.0 : it->second;
        };
        const double engineMs = find("BM_Engine/real_time");
        const double scalingMs = find("BM_PlainScalingEveryDraw/real_time");
        const double prescaledMs = find("BM_PlainPrescaled/real_time");
        if (engineMs <= 0 || scalingMs <= 0 || prescaledMs <= 0)
            return;
        std::printf("\nbest ms per frame: engine %.2f, plain scaling every draw %.2f, plain prescaled %.2f\n",
                    engineMs, scalingMs, prescaledMs);
        std::printf("engine / prescaled = %.2f (goal <= 1.15); scaling every draw / engine = %.2f\n",
                    engineMs / prescaledMs, scalingMs / engineMs);
    }

private:
    std::map<std::string, double> _msPerFrame;
};

// One variant for a fixed number of frames with callgrind's instrumentation on around them only.
int runUnderCallgrind(const std::string& variant, long frames) {
    auto measure = [frames](auto& scene) {
        long frame = 0;
        for (int i = 0; i < 3; ++i)
            scene.frame(frame++);
        CALLGRIND_START_INSTRUMENTATION;
        for (long i = 0; i < frames; ++i)
            scene.frame(frame++);
        CALLGRIND_STOP_INSTRUMENTATION;
    };
    if (variant == "engine") {
        EngineScene scene(spec());
        measure(scene);
    } else if (variant == "scaling" || variant == "prescaled") {
        PlainScene scene(spec(), variant == "prescaled");
        measure(scene);
    } else {
        std::fprintf(stderr, "unknown variant %s (engine, scaling, prescaled)\n", variant.c_str());
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string callgrindVariant;
    long frames = 20;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--callgrind=", 12) == 0)
            callgrindVariant = argv[i] + 12;
        else if (std::strncmp(argv[i], "--frames=", 9) == 0)
            frames = std::max(1L, std::atol(argv[i] + 9));
        else
            rest.push_back(argv[i]);
    }
    if (!callgrindVariant.empty())
        return runUnderCallgrind(callgrindVariant, frames);

    // Unless told otherwise: five interleaved repetitions of each way.
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    auto given = [&rest](const char* flag) {
        return std::any_of(rest.begin() + 1, rest.end(), [flag](const char* arg) {
            return std::strncmp(arg, flag, std::strlen(flag)) == 0;
        });
    };
    if (!given("--benchmark_repetitions"))
        rest.push_back(repetitions.data());
    if (!given("--benchmark_enable_random_interleaving"))
        rest.push_back(interleave.data());
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
