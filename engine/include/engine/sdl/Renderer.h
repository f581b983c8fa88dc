#pragma once

#include "engine/DrawList.h"
#include "engine/Letterbox.h"
#include "engine/sdl/Texture2D.h"

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;

namespace engine {

// Draws a DrawList onto an SDL_Renderer: design units through a Letterbox onto output pixels (black
// outside the viewport), textures uploaded on first use, rotated and flipped sources, colour and alpha
// modulation, normal and additive blending, solid rectangles for commands without a texture.
//
// SDL's software renderer spends most of a frame scaling alpha pictures, so on it the renderer keeps
// ready-made copies: a picture drawn at the same pixel size on two rendered frames in a row is scaled
// once and then copied 1:1. Rotated or flipped pictures get an upright copy at once. Copies unused
// for kEvictAfterFrames rendered frames, or of a texture that died or changed, are dropped.
//
// A window's renderer redraws only what changed: the new list is lined up with the last one, and only the
// output pixels under commands that appeared, went or changed are drawn again, each area cleared and every
// command over it drawn in order, clipped to it. The rest of the picture is kept: in the output itself
// where it survives a present (the software renderer's surface), else in a target texture of the output's
// size that each present copies to the screen. Clipped drawing must give the pixels whole drawing gives, so
// the software renderer then draws every scaled or turned picture from a ready-made copy.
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
    // Draws the last list again, whole (for reading back pixels after a present lost them).
    void redraw();
    // Shows what was drawn: the output's present, after the kept target is copied to it; a software
    // window gets only the changed areas sent.
    void present();

    // Software renderers only: draws the last list whole onto `surface` (the output's size) with a software
    // renderer of its own that draws as this one does, leaving the kept picture alone. false on failure.
    bool drawWholeOnto(SDL_Surface* surface) const;

    // Off by default: views whose pixels are read as they are drawn (offscreen) draw every frame whole.
    void setRedrawChangesOnly(bool enabled);
    // The output pixel rectangles the last render drew: the whole output for a whole frame.
    const std::vector<Letterbox::PixelRect>& getDrawnAreas() const { return _drawnAreas; }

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
    // Two texture regions compared (the lower texture address first: the comparison goes both ways).
    struct PictureDiffKey {
        const Texture2D* first;
        uint64_t firstVersion;
        const Texture2D* second;
        uint64_t secondVersion;
        int fx, fy, sx, sy, w, h;
        bool operator<(const PictureDiffKey& o) const {
            return std::tie(first, firstVersion, second, secondVersion, fx, fy, sx, sy, w, h) <
                   std::tie(o.first, o.firstVersion, o.second, o.secondVersion, o.fx, o.fy, o.sx, o.sy, o.w,
                            o.h);
        }
    };
    static constexpr int kDiffTile = 16;
    static constexpr size_t kMaxPictureDiffs = 256;
    struct ScaledCopy {
        SDL_Texture* texture = nullptr;
        uint64_t pixels = 0;
        uint64_t lastUsedFrame = 0;
    };

    // Whether the output keeps its pixels from one present to the next (the software renderer's).
    bool outputIsKept() const { return _software; }
    // Draws the whole list, or only the areas of the output that changed since the last list.
    void drawWhole(const DrawList& list, const Letterbox& letterbox);
    void drawChanges(const DrawList& list, const Letterbox& letterbox);
    // Draws the commands over `area` (output pixels inside the viewport) in order, clipped to it.
    void drawArea(const DrawList& list, const Letterbox& letterbox, const Letterbox::PixelRect& area);
    // The output areas that differ between the last list and `list`, merged; false when the frame is better
    // drawn whole.
    bool changedAreas(const DrawList& list, const Letterbox& letterbox,
                      std::vector<Letterbox::PixelRect>& out);
    // Makes the target ready where one keeps the picture; false when it is new (nothing kept in it yet).
    bool useTarget(const Letterbox& letterbox);
    // Adds the output area a command covers (or `part` of it, when not empty), with a margin for filtering,
    // cut to its clip and the viewport.
    void addExtent(const DrawCommand& command, const Letterbox& letterbox, const Letterbox::PixelRect& part,
                   std::vector<Letterbox::PixelRect>& areas) const;
    // One picture swapped for another of the same size at the same place: adds only where their pixels
    // differ. false when the two commands are not such a pair.
    bool addPictureChange(const DrawCommand& before, const DrawCommand& after, const Letterbox& letterbox,
                          std::vector<Letterbox::PixelRect>& areas);
    // The tiles (in region pixels) where two regions of equal size differ; nullptr when they cannot be
    // compared.
    const std::vector<SDL_Rect>* differingTiles(const Texture2D& first, const SDL_Rect& firstRegion,
                                                const Texture2D& second, const SDL_Rect& secondRegion);
    void copyTargetToOutput();
    void beginFrame();
    void endFrame();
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

    bool _changesOnly = false;
    SDL_Texture* _target = nullptr; // the kept picture where the output does not keep it; owned
    int _targetWidth = 0;
    int _targetHeight = 0;
    std::vector<Letterbox::PixelRect> _drawnAreas;
    bool _drawnWhole = true;
    std::map<PictureDiffKey, std::vector<SDL_Rect>> _pictureDiffs;
};

} // namespace engine
