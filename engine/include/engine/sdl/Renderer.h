#pragma once

#include "engine/DrawList.h"
#include "engine/Letterbox.h"
#include "engine/sdl/Texture2D.h"

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Draws a DrawList onto an SDL_Renderer: design units through a Letterbox onto output pixels (black
// outside the viewport), textures uploaded on first use, rotated and flipped sources, colour and alpha
// modulation, normal and additive blending, solid rectangles for commands without a texture.
//
// SDL's software renderer spends most of a frame scaling alpha pictures, so on it the renderer keeps
// ready-made copies: a picture drawn at the same pixel size on two rendered frames in a row is scaled
// once and then copied 1:1. Rotated or flipped pictures get an upright copy at once. Copies unused
// for kEvictAfterFrames rendered frames, or of a texture that died or changed, are dropped.
class Renderer : private Texture2D::Observer {
public:
    static constexpr uint64_t kEvictAfterFrames = 120;
    // Budget of all scaled copies together, and the largest single copy, in pixels.
    static constexpr uint64_t kMaxCopyPixels = 24u << 20;
    static constexpr uint64_t kMaxSingleCopyPixels = 8u << 20;

    // `renderer` is not owned and must outlive this object.
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the list unless it and the letterbox equal the last drawn and nothing invalidated it since.
    // Returns whether it drew; the caller presents.
    bool render(const DrawList& list, const Letterbox& letterbox);
    void invalidate() { _invalid = true; }
    // Draws the last list again (for reading back pixels after a present lost them).
    void redraw();

    // On by default for software renderers only; tests switch it to compare both paths.
    void setScaledCopiesEnabled(bool enabled);
    bool isSoftware() const { return _software; }
    size_t getScaledCopyCount() const { return _copies.size(); }

private:
    struct Upload {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
    };
    // What a scaled copy was made from and for.
    struct CopyKey {
        const Texture2D* texture;
        uint64_t version;
        int sx, sy, sw, sh; // stored source pixels
        int tw, th;         // target pixels
        bool flipX;
        bool rotated;
        bool operator<(const CopyKey& o) const {
            return std::tie(texture, version, sx, sy, sw, sh, tw, th, flipX, rotated) <
                   std::tie(o.texture, o.version, o.sx, o.sy, o.sw, o.sh, o.tw, o.th, o.flipX, o.rotated);
        }
    };
    struct ScaledCopy {
        SDL_Texture* texture = nullptr;
        uint64_t pixels = 0;
        uint64_t lastUsedFrame = 0;
    };

    void drawList(const DrawList& list, const Letterbox& letterbox);
    void drawSolid(const DrawCommand& command, const Letterbox::PixelRect& target);
    void drawTextured(const DrawCommand& command, const Letterbox::PixelRect& target);
    SDL_Texture* uploadFor(const Texture2D& texture);
    SDL_Texture* scaledCopyFor(const CopyKey& key, const Texture2D& texture);
    void dropCopiesOf(const Texture2D* texture);
    void evictCopies();
    void textureDestroyed(const Texture2D* texture) override;

    SDL_Renderer* _renderer;
    bool _software = false;
    bool _copiesEnabled = false;
    std::unordered_map<const Texture2D*, Upload> _uploads;
    std::map<CopyKey, ScaledCopy> _copies;
    uint64_t _copyPixels = 0;
    std::set<CopyKey> _drawnLastFrame;
    std::set<CopyKey> _drawnThisFrame;
    uint64_t _frame = 0;

    DrawList _lastList;
    Letterbox _lastLetterbox;
    bool _invalid = true;
};

} // namespace engine
