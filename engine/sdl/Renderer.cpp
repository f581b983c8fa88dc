/*
 * Turns draw lists into SDL calls, drawing a frame whole or only where it differs from the last
 * one. render() readies the target, then takes drawWhole() or drawChanges(); both go through
 * drawArea(), which draws the commands in list order. drawTextured() draws from a plain upload or
 * from an upright copy at the final size, two caches that check the texture's version and are
 * cleared through textureDestroyed(). present() relies on the areas the last render noted and on
 * the target it filled, so it comes after render().
 */
#include "engine/sdl/Renderer.h"

#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

SDL_BlendMode sdlBlend(BlendMode mode) {
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Steps by the surface's pitch in bytes and 4 bytes per pixel. Nothing is checked here: the
// surface must have 32-bit pixels and the caller must keep x and y inside it.
uint32_t& pixelAt(SDL_Surface* surface, int x, int y) {
    return *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4);
}

// The stored region turned upright (a rotated region is stored turned 90° clockwise) and mirrored when
// asked. Both surfaces are 32-bit ARGB.
SDL_Surface* uprightCopy(SDL_Surface* source, const SDL_Rect& stored, bool rotated, bool flipX) {
    // A turned region swaps its sides: one stored 40 wide and 100 high becomes an upright picture
    // 100 wide and 40 high. Its upright pixel (0, 0) is then read from stored (39, 0), the top
    // right corner.
    const int width = rotated ? stored.h : stored.w;
    const int height = rotated ? stored.w : stored.h;
    SDL_Surface* upright = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!upright)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int ux = flipX ? width - 1 - x : x;
            // Upright (ux, y) was stored at (storedWidth - 1 - y, ux) when turned clockwise.
            const int sx = rotated ? stored.w - 1 - y : ux;
            const int sy = rotated ? ux : y;
            pixelAt(upright, x, y) = pixelAt(source, stored.x + sx, stored.y + sy);
        }
    }
    return upright;
}

// The source rectangle in whole pixels, clipped to the texture. When clipping cuts an unrotated source,
// the target is cut by the same share; a rotated source that does not fit is not drawn.
bool clipToTexture(const DrawCommand& command, const Texture2D& texture, SDL_Rect& source,
                   Letterbox::PixelRect& target) {
    // The clamp keeps huge coordinates within what an int holds, also after the subtractions
    // below.
    const int x0 = static_cast<int>(std::lround(std::clamp(command.source.getMinX(), -1e7f, 1e7f)));
    const int y0 = static_cast<int>(std::lround(std::clamp(command.source.getMinY(), -1e7f, 1e7f)));
    const int x1 = static_cast<int>(std::lround(std::clamp(command.source.getMaxX(), -1e7f, 1e7f)));
    const int y1 = static_cast<int>(std::lround(std::clamp(command.source.getMaxY(), -1e7f, 1e7f)));
    const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
    const int cx1 = std::min(x1, texture.getPixelsWide()), cy1 = std::min(y1, texture.getPixelsHigh());
    if (cx1 <= cx0 || cy1 <= cy0)
        return false;
    source = SDL_Rect{cx0, cy0, cx1 - cx0, cy1 - cy0};
    if (cx0 == x0 && cy0 == y0 && cx1 == x1 && cy1 == y1)
        return true;
    if (command.rotated)
        return false;
    // Output pixels per source pixel, taken from the uncut source. Example: a source from x -10 to
    // 90 on a target 200 wide at x 0 gives a scale of 2. The 10 missing columns become 20 pixels,
    // so the target runs from 20 to 200.
    const float sx = static_cast<float>(target.w) / static_cast<float>(x1 - x0);
    const float sy = static_cast<float>(target.h) / static_cast<float>(y1 - y0);
    // Mirroring swaps the sides: what is missing at the left of the source is missing at the right
    // of the target. In the example above, a flipped picture would run from 0 to 180.
    const int left = command.flipX ? x1 - cx1 : cx0 - x0;
    const int right = command.flipX ? cx0 - x0 : x1 - cx1;
    const int tx0 = target.x + static_cast<int>(std::lround(static_cast<float>(left) * sx));
    const int tx1 = target.x + target.w - static_cast<int>(std::lround(static_cast<float>(right) * sx));
    const int ty0 = target.y + static_cast<int>(std::lround(static_cast<float>(cy0 - y0) * sy));
    const int ty1 = target.y + target.h - static_cast<int>(std::lround(static_cast<float>(y1 - cy1) * sy));
    target = Letterbox::PixelRect{tx0, ty0, tx1 - tx0, ty1 - ty0};
    return target.w > 0 && target.h > 0;
}

// Strict comparisons: rectangles that only share an edge do not meet, as with one covering x 0 to
// 10 and another starting at 10.
bool intersects(const Letterbox::PixelRect& a, const Letterbox::PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Empty (w or h <= 0) when they do not meet.
Letterbox::PixelRect intersection(const Letterbox::PixelRect& a, const Letterbox::PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return Letterbox::PixelRect{x0, y0, x1 - x0, y1 - y0};
}

Letterbox::PixelRect bounds(const Letterbox::PixelRect& a, const Letterbox::PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return Letterbox::PixelRect{x0, y0, x1 - x0, y1 - y0};
}

} // namespace

// If SDL cannot describe the renderer, it is treated as not software: scaled copies stay off and
// the output is not taken to keep its pixels.
Renderer::Renderer(SDL_Renderer* renderer) : _renderer(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    _copiesEnabled = _software;
    Texture2D::addObserver(this);
}

Renderer::~Renderer() {
    // Unregistering comes first, so no texture can call back into an object being torn down. The
    // textures are destroyed here while the SDL renderer, which the caller owns, still exists.
    Texture2D::removeObserver(this);
    if (_target)
        SDL_DestroyTexture(_target);
    for (auto& [texture, copy] : _copies)
        SDL_DestroyTexture(copy.texture);
    for (auto& [texture, upload] : _uploads)
        SDL_DestroyTexture(upload.texture);
}

void Renderer::setScaledCopiesEnabled(bool enabled) {
    _copiesEnabled = enabled;
    if (!enabled) {
        for (auto& [key, copy] : _copies)
            SDL_DestroyTexture(copy.texture);
        _copies.clear();
        _copyPixels = 0;
    }
    _invalid = true;
}

bool Renderer::render(const DrawList& list, const Letterbox& letterbox) {
    if (!_invalid && list == _lastList && letterbox == _lastLetterbox)
        return false;
    // This runs before the choice below because it can create an empty target or, when none can be
    // made, switch `_changesOnly` off. In both cases there is no earlier picture to patch, and the
    // frame must be drawn whole.
    const bool targetChanged = !useTarget(letterbox);
    if (!_changesOnly || _invalid || letterbox != _lastLetterbox || targetChanged)
        drawWhole(list, letterbox);
    else
        drawChanges(list, letterbox);
    // Stored only after drawing, because drawChanges() compares the new list with the previous
    // one.
    _lastList = list;
    _lastLetterbox = letterbox;
    _invalid = false;
    return true;
}

// With a target, the picture is also copied to the output, so the pixels can be read there without
// a present. If a texture of the last list has died meanwhile, that list is empty and the result
// is black.
void Renderer::redraw() {
    useTarget(_lastLetterbox);
    drawWhole(_lastList, _lastLetterbox);
    copyTargetToOutput();
}

bool Renderer::drawWholeOnto(SDL_Surface* surface) const {
    if (!_software)
        return false;
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    if (!software)
        return false;
    {
        // The inner block ends the temporary Renderer, and with it its textures, before the SDL
        // renderer they belong to is destroyed.
        Renderer whole(software);
        whole._copiesEnabled = _copiesEnabled;
        // Taking over this setting matters though the first frame is whole anyway: drawTextured()
        // then uses ready-made copies for the same pictures as this renderer does, which keeps the
        // pixels alike.
        whole.setRedrawChangesOnly(_changesOnly);
        whole.render(_lastList, _lastLetterbox);
        // Queued draw calls must reach `surface` before the renderer goes.
        SDL_RenderFlush(software);
    }
    SDL_DestroyRenderer(software);
    return true;
}

void Renderer::setRedrawChangesOnly(bool enabled) {
    _changesOnly = enabled;
    if (!enabled && _target) {
        SDL_DestroyTexture(_target);
        _target = nullptr;
    }
    _invalid = true;
}

bool Renderer::useTarget(const Letterbox& letterbox) {
    // True also means that no target is needed: either every frame is drawn whole, or the output
    // itself keeps the picture.
    if (!_changesOnly || outputIsKept())
        return true;
    const int width = static_cast<int>(letterbox.getOutputSize().width);
    const int height = static_cast<int>(letterbox.getOutputSize().height);
    if (_target && width == _targetWidth && height == _targetHeight)
        return true;
    if (_target)
        SDL_DestroyTexture(_target);
    _target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!_target) {
        log("renderer: no %dx%d target to keep the picture in (%s): every frame is drawn whole", width,
            height, SDL_GetError());
        // Without a target nothing keeps the picture between presents, so partial drawing stays
        // off until setRedrawChangesOnly() turns it on again. `_target` is null at this point, so
        // frames go straight to the output.
        _changesOnly = false;
        return false;
    }
    SDL_SetTextureScaleMode(_target, SDL_ScaleModeNearest);
    // The target replaces what is in the output and must not blend with it.
    SDL_SetTextureBlendMode(_target, SDL_BLENDMODE_NONE);
    _targetWidth = width;
    _targetHeight = height;
    return false;
}

void Renderer::copyTargetToOutput() {
    if (!_target)
        return;
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_RenderCopy(_renderer, _target, nullptr, nullptr);
}

void Renderer::present() {
    SDL_Window* window = SDL_RenderGetWindow(_renderer);
    // The short way needs a window and a list of partial areas. A whole frame, or one where no
    // area changed, takes the ordinary present below, as does a failure of either SDL call.
    if (_changesOnly && outputIsKept() && window && !_drawnWhole && !_drawnAreas.empty()) {
        std::vector<SDL_Rect> rects;
        for (const Letterbox::PixelRect& area : _drawnAreas)
            rects.push_back(SDL_Rect{area.x, area.y, area.w, area.h});
        // The software renderer's present sends the whole surface; only the changed areas need to go.
        if (SDL_RenderFlush(_renderer) == 0 &&
            SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size())) == 0)
            return;
    }
    copyTargetToOutput();
    SDL_RenderPresent(_renderer);
}

void Renderer::beginFrame() {
    // Counts rendered frames only, so a still picture does not age the copies.
    ++_frame;
    if (_target)
        SDL_SetRenderTarget(_renderer, _target);
}

void Renderer::endFrame() {
    SDL_RenderSetClipRect(_renderer, nullptr);
    // The output, not the target, stays current between frames: its size is the window's.
    if (_target)
        SDL_SetRenderTarget(_renderer, nullptr);
    // The keys noted in this frame become "last frame", which is how drawTextured() recognises a
    // picture drawn at the same size twice in a row.
    _drawnLastFrame.swap(_drawnThisFrame);
    _drawnThisFrame.clear();
    evictCopies();
}

void Renderer::drawWhole(const DrawList& list, const Letterbox& letterbox) {
    beginFrame();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    // Clearing covers the whole output, bars included. Drawing is then clipped to the viewport, so
    // the bars stay black.
    SDL_RenderClear(_renderer);
    drawArea(list, letterbox, letterbox.getViewport());
    endFrame();
    const Size output = letterbox.getOutputSize();
    _drawnAreas.assign(
        1, Letterbox::PixelRect{0, 0, static_cast<int>(output.width), static_cast<int>(output.height)});
    _drawnWhole = true;
}

void Renderer::drawChanges(const DrawList& list, const Letterbox& letterbox) {
    std::vector<Letterbox::PixelRect> areas;
    // Must run before anything is drawn: it may still decide for a whole frame, and nothing has
    // been touched by then.
    if (!changedAreas(list, letterbox, areas)) {
        drawWhole(list, letterbox);
        return;
    }
    beginFrame();
    for (const Letterbox::PixelRect& area : areas) {
        const SDL_Rect rect{area.x, area.y, area.w, area.h};
        SDL_RenderSetClipRect(_renderer, &rect);
        // The black fill has to replace the old pixels. Without it, translucent and additive
        // commands would be drawn on top of their own earlier result and grow stronger with each
        // redraw.
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(_renderer, &rect);
        drawArea(list, letterbox, area);
    }
    endFrame();
    _drawnAreas = std::move(areas);
    _drawnWhole = false;
}

void Renderer::drawArea(const DrawList& list, const Letterbox& letterbox, const Letterbox::PixelRect& area) {
    const SDL_Rect clip{area.x, area.y, area.w, area.h};
    SDL_RenderSetClipRect(_renderer, &clip);
    // List order is stacking order, so every command that meets the area is drawn again, including
    // unchanged ones below and above the one that changed.
    for (const DrawCommand& command : list) {
        const Letterbox::PixelRect target = letterbox.toPixels(command.target);
        if (target.w <= 0 || target.h <= 0 || !intersects(target, area))
            continue;
        // A clip without width or height means that the command has no clip, not that nothing of
        // it shows.
        const bool clipped = command.clip.size.width > 0 && command.clip.size.height > 0;
        if (clipped) {
            const Letterbox::PixelRect own = intersection(letterbox.toPixels(command.clip), area);
            if (own.w <= 0 || own.h <= 0 || !intersects(target, own))
                continue;
            const SDL_Rect rect{own.x, own.y, own.w, own.h};
            SDL_RenderSetClipRect(_renderer, &rect);
        }
        if (command.texture)
            drawTextured(command, target);
        else
            drawSolid(command, target);
        // Back to the area's own clip, or the next command would be cut by this one's.
        if (clipped)
            SDL_RenderSetClipRect(_renderer, &clip);
    }
}

bool Renderer::changedAreas(const DrawList& list, const Letterbox& letterbox,
                            std::vector<Letterbox::PixelRect>& out) {
    const Letterbox::PixelRect& viewport = letterbox.getViewport();
    // The software renderer draws a clipped picture exactly only from a ready-made copy, which a picture
    // too large for one does not get.
    if (_software) {
        for (const DrawCommand& command : list) {
            const Letterbox::PixelRect target = letterbox.toPixels(command.target);
            // Negative sizes are raised to 0 first, since the cast to unsigned would turn them
            // into huge numbers. The uncut target counts here, even if a clip leaves little of it
            // visible.
            if (command.texture &&
                static_cast<uint64_t>(std::max(target.w, 0)) * static_cast<uint64_t>(std::max(target.h, 0)) >
                    kMaxSingleCopyPixels)
                return false;
        }
    }
    std::vector<Letterbox::PixelRect> areas;
    auto add = [&](const DrawCommand& command) {
        addExtent(command, letterbox, Letterbox::PixelRect{}, areas);
    };
    // Lines the lists up in order: commands matched with an equal one draw the same wherever no unmatched
    // command lies, whatever the matching, so a greedy one with a look-ahead is enough. It must reach past
    // the runs of commands that come and go together (a screen's worth).
    constexpr size_t kLookAhead = 256;
    const DrawList& last = _lastList;
    size_t i = 0, j = 0;
    while (i < last.size() || j < list.size()) {
        // Equal commands advance both lists and add no area.
        if (i < last.size() && j < list.size() && last[i] == list[j]) {
            ++i;
            ++j;
            continue;
        }
        size_t removed = 0, inserted = 0;
        const size_t reach = std::min(kLookAhead, std::max(last.size() - std::min(i, last.size()),
                                                           list.size() - std::min(j, list.size())));
        // The nearest match wins, and at equal distance a removal goes before an insertion.
        // Example: the last list is A B C D and the new one A C D. At B against C, k = 1 finds C
        // in the last list, so one command was removed: only B's area is added, and C and D line
        // up again.
        for (size_t k = 1; k <= reach && !removed && !inserted; ++k) {
            if (j < list.size() && i + k < last.size() && last[i + k] == list[j])
                removed = k;
            else if (i < last.size() && j + k < list.size() && last[i] == list[j + k])
                inserted = k;
        }
        if (removed) {
            for (size_t k = 0; k < removed; ++k)
                add(last[i + k]);
            i += removed;
        } else if (inserted) {
            for (size_t k = 0; k < inserted; ++k)
                add(list[j + k]);
            j += inserted;
        } else if (i < last.size() && j < list.size() &&
                   addPictureChange(last[i], list[j], letterbox, areas)) {
            ++i;
            ++j;
        } else {
            // No match within reach: the old command's place must be cleared and the new one's
            // drawn, so both areas are added. A command that only moved and has no equal nearby
            // ends here, too.
            if (i < last.size())
                add(last[i++]);
            if (j < list.size())
                add(list[j++]);
        }
    }
    // Areas that overlap, or whose union wastes little, become one.
    constexpr int64_t kWasteAllowed = 64 * 64;
    auto size = [](const Letterbox::PixelRect& r) { return static_cast<int64_t>(r.w) * r.h; };
    // Each merge starts the search again, as the larger rectangle may now meet one that was passed
    // before. Every round removes an area, so the loop ends, and the areas left do not overlap.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < areas.size() && !merged; ++a) {
            for (size_t b = a + 1; b < areas.size() && !merged; ++b) {
                const Letterbox::PixelRect both = bounds(areas[a], areas[b]);
                // Two 64x64 areas side by side with a gap of 10 have a union of 138x64 = 8832
                // pixels, below 4096 + 4096 + 4096, and become one. With a gap of 200 the union
                // has 20992 pixels and they stay apart.
                if (intersects(areas[a], areas[b]) ||
                    size(both) <= size(areas[a]) + size(areas[b]) + kWasteAllowed) {
                    areas[a] = both;
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(b));
                    merged = true;
                }
            }
        }
    }
    int64_t total = 0;
    for (const Letterbox::PixelRect& area : areas)
        total += size(area);
    // Most of the picture changed: one whole frame is cheaper than many pieces.
    if (total * 10 > size(viewport) * 6)
        return false;
    out = std::move(areas);
    return true;
}

void Renderer::addExtent(const DrawCommand& command, const Letterbox& letterbox,
                         const Letterbox::PixelRect& part, std::vector<Letterbox::PixelRect>& areas) const {
    Letterbox::PixelRect pixels = letterbox.toPixels(command.target);
    if (pixels.w <= 0 || pixels.h <= 0)
        return;
    int margin = 1; // filtering may reach a pixel whose centre is just outside
    if (part.w > 0) {
        pixels = part;
        // A source pixel reaches as far as one source pixel's width on screen, and one more.
        const float scale =
            std::max(static_cast<float>(pixels.w) / std::max(command.source.size.width, 1.0f),
                     static_cast<float>(pixels.h) / std::max(command.source.size.height, 1.0f));
        margin = 2 + static_cast<int>(std::ceil(scale));
    }
    // The clip cuts before the margin is added, so the area may reach a little past the clip. The
    // viewport cuts last, which keeps the areas off the bars.
    if (command.clip.size.width > 0 && command.clip.size.height > 0)
        pixels = intersection(pixels, letterbox.toPixels(command.clip));
    pixels = intersection(Letterbox::PixelRect{pixels.x - margin, pixels.y - margin, pixels.w + 2 * margin,
                                               pixels.h + 2 * margin},
                          letterbox.getViewport());
    if (pixels.w > 0 && pixels.h > 0)
        areas.push_back(pixels);
}

bool Renderer::addPictureChange(const DrawCommand& before, const DrawCommand& after,
                                const Letterbox& letterbox, std::vector<Letterbox::PixelRect>& areas) {
    // Only a change of picture at the same place, drawn the same way.
    if (!before.texture || !after.texture || before.target != after.target || before.color != after.color ||
        before.blend != after.blend || before.flipX != after.flipX || before.rotated != after.rotated ||
        before.clip != after.clip)
        return false;
    SDL_Rect a, b;
    Letterbox::PixelRect whole = letterbox.toPixels(after.target);
    Letterbox::PixelRect ignored = whole;
    // `whole` is the uncut target. If either source reaches so far outside its texture that the
    // target shrinks, the tiles could not be mapped by one simple scale, and the caller adds both
    // commands' full areas instead.
    if (!clipToTexture(before, *before.texture, a, ignored) || ignored != whole ||
        !clipToTexture(after, *after.texture, b, ignored) || ignored != whole || a.w != b.w || a.h != b.h)
        return false;
    const std::vector<SDL_Rect>* differing = differingTiles(*before.texture, a, *after.texture, b);
    if (!differing)
        return false;
    // Stored pixels → upright pixels → output pixels.
    const int uprightWidth = after.rotated ? a.h : a.w;
    const int uprightHeight = after.rotated ? a.w : a.h;
    const double sx = static_cast<double>(whole.w) / uprightWidth;
    const double sy = static_cast<double>(whole.h) / uprightHeight;
    // The pointer leads into the cache and is used up before another comparison could empty it. No
    // tiles means that the pictures are equal: nothing is added, and the pair still counts as
    // handled.
    for (const SDL_Rect& tile : *differing) {
        // A rotated region is stored turned clockwise: stored (x, y) is upright (y, storedWidth - 1 - x).
        int ux0 = after.rotated ? tile.y : tile.x;
        int ux1 = after.rotated ? tile.y + tile.h : tile.x + tile.w;
        // Example: in a turned region stored 40 wide, a tile at x 16 to 32 and y 0 to 16 lies
        // upright at x 0 to 16 and y 8 to 24.
        const int uy0 = after.rotated ? a.w - (tile.x + tile.w) : tile.y;
        const int uy1 = after.rotated ? a.w - tile.x : tile.y + tile.h;
        // Mirrored within the upright width: at a width of 40, columns 0 to 16 become 24 to 40.
        if (after.flipX) {
            const int x0 = uprightWidth - ux1;
            ux1 = uprightWidth - ux0;
            ux0 = x0;
        }
        // Rounded outwards, so that an output pixel only partly under the tile is included: at a
        // scale of 0.7, columns 0 to 16 end at 11.2 and thus at 12.
        const int x0 = whole.x + static_cast<int>(std::floor(ux0 * sx));
        const int x1 = whole.x + static_cast<int>(std::ceil(ux1 * sx));
        const int y0 = whole.y + static_cast<int>(std::floor(uy0 * sy));
        const int y1 = whole.y + static_cast<int>(std::ceil(uy1 * sy));
        addExtent(after, letterbox, Letterbox::PixelRect{x0, y0, x1 - x0, y1 - y0}, areas);
    }
    return true;
}

const std::vector<SDL_Rect>* Renderer::differingTiles(const Texture2D& first, const SDL_Rect& firstRegion,
                                                      const Texture2D& second, const SDL_Rect& secondRegion) {
    // Ordering by address lets A to B and B to A share one entry, as happens when an animation
    // goes back and forth. The tiles count from the region's corner, so they fit both directions.
    const bool swap = &second < &first;
    const PictureDiffKey key =
        swap ? PictureDiffKey{&second,        second.getVersion(), &first,        first.getVersion(),
                              secondRegion.x, secondRegion.y,      firstRegion.x, firstRegion.y,
                              firstRegion.w,  firstRegion.h}
             : PictureDiffKey{&first,        first.getVersion(), &second,        second.getVersion(),
                              firstRegion.x, firstRegion.y,      secondRegion.x, secondRegion.y,
                              firstRegion.w, firstRegion.h};
    auto found = _pictureDiffs.find(key);
    if (found != _pictureDiffs.end())
        return &found->second;
    SDL_Surface* one = first.getSurface();
    SDL_Surface* other = second.getSurface();
    // The bytes are compared directly, which says something about the pixels only if both surfaces
    // have the same 4-byte format.
    if (!one || !other || one->format->BytesPerPixel != 4 || other->format->BytesPerPixel != 4 ||
        one->format->format != other->format->format)
        return nullptr;
    // A full cache is emptied at once rather than entry by entry; pointers returned earlier are
    // invalid from then on.
    if (_pictureDiffs.size() >= kMaxPictureDiffs)
        _pictureDiffs.clear();
    // Tiles of the region with any pixel differing, joined along each row of tiles.
    std::vector<SDL_Rect> tiles;
    const int w = firstRegion.w, h = firstRegion.h;
    for (int ty = 0; ty < h; ty += kDiffTile) {
        const int th = std::min(kDiffTile, h - ty);
        int runStart = -1;
        // Goes one tile past the right edge, where nothing differs, to close a run that reaches
        // the edge. With w = 40 and the tiles at 16 and 32 differing, the step at 48 closes the
        // run as x 16 to 40.
        for (int tx = 0; tx < w + kDiffTile; tx += kDiffTile) {
            bool differs = false;
            const int tw = std::max(0, std::min(kDiffTile, w - tx));
            for (int y = ty; y < ty + th && !differs && tx < w; ++y)
                differs = std::memcmp(&pixelAt(one, firstRegion.x + tx, firstRegion.y + y),
                                      &pixelAt(other, secondRegion.x + tx, secondRegion.y + y),
                                      static_cast<size_t>(tw) * 4) != 0;
            if (differs && runStart < 0)
                runStart = tx;
            if (!differs && runStart >= 0) {
                tiles.push_back(SDL_Rect{runStart, ty, std::min(tx, w) - runStart, th});
                runStart = -1;
            }
        }
    }
    return &_pictureDiffs.emplace(key, std::move(tiles)).first->second;
}

void Renderer::drawSolid(const DrawCommand& command, const Letterbox::PixelRect& target) {
    const SDL_Rect rect{target.x, target.y, target.w, target.h};
    // Set for each rectangle, because clearing leaves the draw blend mode at NONE.
    SDL_SetRenderDrawBlendMode(_renderer, sdlBlend(command.blend));
    SDL_SetRenderDrawColor(_renderer, command.color.r, command.color.g, command.color.b, command.color.a);
    SDL_RenderFillRect(_renderer, &rect);
}

void Renderer::drawTextured(const DrawCommand& command, const Letterbox::PixelRect& fullTarget) {
    const Texture2D& texture = *command.texture;
    SDL_Rect source;
    Letterbox::PixelRect target = fullTarget;
    if (!clipToTexture(command, texture, source, target))
        return;
    const SDL_Rect destination{target.x, target.y, target.w, target.h};
    const int uprightWidth = command.rotated ? source.h : source.w;
    const int uprightHeight = command.rotated ? source.w : source.h;
    const bool scaled = uprightWidth != target.w || uprightHeight != target.h;
    const bool turned = command.rotated || command.flipX;

    SDL_Texture* drawn = nullptr;
    bool ready = false; // `drawn` already holds the upright picture at the target size
    // An upright picture at its own size needs no copy: drawing the upload is already 1:1. The
    // limit is checked after the target was cut to the texture.
    if (_copiesEnabled && (scaled || turned) &&
        static_cast<uint64_t>(target.w) * static_cast<uint64_t>(target.h) <= kMaxSingleCopyPixels) {
        const CopyKey key{
            &texture, texture.getVersion(), source.x,       source.y, source.w, source.h, target.w,
            target.h, command.flipX,        command.rotated};
        // Turned pictures are always copied: the software renderer cannot turn them exactly. So are
        // clipped ones: its clipped stretch samples other pixels than the whole stretch does there.
        // Drawing only the changes clips every picture.
        const bool clipped = _changesOnly || (command.clip.size.width > 0 && command.clip.size.height > 0);
        // Example: a 100x50 picture drawn upright at 150x75, without clips or partial drawing, is
        // stretched from the upload in its first frame and only noted. In the next frame its key
        // is in `_drawnLastFrame` and the copy is made. A picture whose size changes with every
        // frame never gets that far, which saves a copy that would be used once.
        if (turned || clipped || _copies.count(key) || _drawnLastFrame.count(key)) {
            drawn = scaledCopyFor(key, texture);
            ready = drawn != nullptr;
        } else {
            _drawnThisFrame.insert(key);
        }
    }
    // Also the way out when a copy could not be made: the picture is then scaled or turned while
    // drawing.
    if (!drawn)
        drawn = uploadFor(texture);
    if (!drawn)
        return;

    // One texture can serve many commands, so blending and colour are set before each draw. The
    // copies hold unmodulated pixels, which is why the colour is not part of their key.
    SDL_SetTextureBlendMode(drawn, sdlBlend(command.blend));
    SDL_SetTextureColorMod(drawn, command.color.r, command.color.g, command.color.b);
    SDL_SetTextureAlphaMod(drawn, command.color.a);
    if (ready) {
        SDL_RenderCopy(_renderer, drawn, nullptr, &destination);
    } else if (!turned) {
        SDL_RenderCopy(_renderer, drawn, &source, &destination);
    } else {
        // Drawn turned back: the stored picture goes into a rectangle of its own proportions around the
        // target's centre, then turns a quarter counter-clockwise.
        const float cx = static_cast<float>(target.x) + static_cast<float>(target.w) / 2;
        const float cy = static_cast<float>(target.y) + static_cast<float>(target.h) / 2;
        // For a turned picture on a target of 100x40, the box is 40x100 around the same centre,
        // and the quarter turn makes it cover the target.
        const float w = static_cast<float>(command.rotated ? target.h : target.w);
        const float h = static_cast<float>(command.rotated ? target.w : target.h);
        const SDL_FRect box{cx - w / 2, cy - h / 2, w, h};
        // SDL flips before it turns. In a turned picture the upright x axis runs along the stored
        // y axis, so a horizontal mirror needs the vertical flip.
        const SDL_RendererFlip flip = !command.flipX    ? SDL_FLIP_NONE
                                      : command.rotated ? SDL_FLIP_VERTICAL
                                                        : SDL_FLIP_HORIZONTAL;
        SDL_RenderCopyExF(_renderer, drawn, &source, &box, command.rotated ? -90.0 : 0.0, nullptr, flip);
    }
}

SDL_Texture* Renderer::uploadFor(const Texture2D& texture) {
    Upload& upload = _uploads[&texture];
    if (upload.texture && upload.version == texture.getVersion())
        return upload.texture;
    if (upload.texture) {
        SDL_DestroyTexture(upload.texture);
        // The old version's copies go with the old upload. This leaves `_uploads` alone, so the
        // reference `upload` stays valid.
        dropCopiesOf(&texture);
    }
    upload.texture = SDL_CreateTextureFromSurface(_renderer, texture.getSurface());
    upload.version = texture.getVersion();
    if (!upload.texture) {
        log("renderer: cannot upload a %dx%d texture: %s", texture.getPixelsWide(), texture.getPixelsHigh(),
            SDL_GetError());
        // An empty entry is not kept, so the next draw tries the upload again.
        _uploads.erase(&texture);
        return nullptr;
    }
    SDL_SetTextureScaleMode(upload.texture, SDL_ScaleModeLinear);
    return upload.texture;
}

SDL_Texture* Renderer::scaledCopyFor(const CopyKey& key, const Texture2D& texture) {
    auto found = _copies.find(key);
    if (found != _copies.end()) {
        // Only drawing refreshes this. With partial drawing, a picture outside the changed areas
        // ages even while it is visible, and its copy is made anew when it is next needed.
        found->second.lastUsedFrame = _frame;
        return found->second.texture;
    }
    // Copies of this texture's older pixels will not be asked for again.
    for (auto it = _copies.begin(); it != _copies.end();) {
        if (it->first.texture == key.texture && it->first.version != key.version) {
            SDL_DestroyTexture(it->second.texture);
            _copyPixels -= it->second.pixels;
            it = _copies.erase(it);
        } else {
            ++it;
        }
    }
    const SDL_Rect stored{key.sx, key.sy, key.sw, key.sh};
    // Built from the surface in memory, so a picture drawn only from copies needs no upload. The
    // picture is turned first and scaled second, since the target size in the key is that of the
    // upright picture.
    SDL_Surface* upright = uprightCopy(texture.getSurface(), stored, key.rotated, key.flipX);
    if (!upright)
        return nullptr;
    SDL_Surface* sized = upright;
    if (upright->w != key.tw || upright->h != key.th) {
        sized = SDL_CreateRGBSurfaceWithFormat(0, key.tw, key.th, 32, SDL_PIXELFORMAT_ARGB8888);
        // On failure both surfaces are freed (SDL accepts null here) and the caller falls back to
        // the upload.
        if (!sized || SDL_SoftStretchLinear(upright, nullptr, sized, nullptr) != 0) {
            SDL_FreeSurface(sized);
            SDL_FreeSurface(upright);
            return nullptr;
        }
        SDL_FreeSurface(upright);
    }
    SDL_Texture* copy = SDL_CreateTextureFromSurface(_renderer, sized);
    SDL_FreeSurface(sized);
    if (!copy)
        return nullptr;
    const uint64_t pixels = static_cast<uint64_t>(key.tw) * static_cast<uint64_t>(key.th);
    _copies.emplace(key, ScaledCopy{copy, pixels, _frame});
    // `_copyPixels` must match the sum over `_copies`, so each place that adds or removes a copy
    // adjusts it. The budget itself is enforced at the end of the frame and may be exceeded until
    // then.
    _copyPixels += pixels;
    return copy;
}

void Renderer::dropCopiesOf(const Texture2D* texture) {
    for (auto it = _copies.begin(); it != _copies.end();) {
        if (it->first.texture == texture) {
            SDL_DestroyTexture(it->second.texture);
            _copyPixels -= it->second.pixels;
            it = _copies.erase(it);
        } else {
            ++it;
        }
    }
    // The noted keys hold the texture's address as well, and they are removed along with the
    // copies.
    auto forget = [texture](std::set<CopyKey>& keys) {
        for (auto it = keys.begin(); it != keys.end();)
            it = it->texture == texture ? keys.erase(it) : std::next(it);
    };
    forget(_drawnLastFrame);
    forget(_drawnThisFrame);
}

void Renderer::evictCopies() {
    for (auto it = _copies.begin(); it != _copies.end();) {
        // A copy last used in frame 10 survives frame 130 and is dropped at the end of frame 131,
        // when the difference is 121.
        if (_frame - it->second.lastUsedFrame > kEvictAfterFrames) {
            SDL_DestroyTexture(it->second.texture);
            _copyPixels -= it->second.pixels;
            it = _copies.erase(it);
        } else {
            ++it;
        }
    }
    // Over budget: drop the least recently used until it fits.
    while (_copyPixels > kMaxCopyPixels && !_copies.empty()) {
        auto oldest = std::min_element(_copies.begin(), _copies.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsedFrame < b.second.lastUsedFrame;
        });
        SDL_DestroyTexture(oldest->second.texture);
        _copyPixels -= oldest->second.pixels;
        _copies.erase(oldest);
    }
}

void Renderer::textureDestroyed(const Texture2D* texture) {
    auto upload = _uploads.find(texture);
    if (upload != _uploads.end()) {
        SDL_DestroyTexture(upload->second.texture);
        _uploads.erase(upload);
    }
    dropCopiesOf(texture);
    // A comparison is dropped when the texture is on either side of it.
    for (auto it = _pictureDiffs.begin(); it != _pictureDiffs.end();)
        it = it->first.first == texture || it->first.second == texture ? _pictureDiffs.erase(it)
                                                                       : std::next(it);
    // The last list must not point at a dead texture: redraw() would read it.
    for (const DrawCommand& command : _lastList) {
        if (command.texture == texture) {
            // Clearing ends the walk through the list, so the loop must stop here. With nothing
            // left to compare against, the next render has to draw the frame whole, which
            // `_invalid` ensures.
            _lastList.clear();
            _invalid = true;
            break;
        }
    }
}

} // namespace engine
