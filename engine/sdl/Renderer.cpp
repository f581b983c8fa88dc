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

uint32_t& pixelAt(SDL_Surface* surface, int x, int y) {
    return *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4);
}

// The stored region turned upright (a rotated region is stored turned 90° clockwise) and mirrored when
// asked. Both surfaces are 32-bit ARGB.
SDL_Surface* uprightCopy(SDL_Surface* source, const SDL_Rect& stored, bool rotated, bool flipX) {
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
    const float sx = static_cast<float>(target.w) / static_cast<float>(x1 - x0);
    const float sy = static_cast<float>(target.h) / static_cast<float>(y1 - y0);
    const int left = command.flipX ? x1 - cx1 : cx0 - x0;
    const int right = command.flipX ? cx0 - x0 : x1 - cx1;
    const int tx0 = target.x + static_cast<int>(std::lround(static_cast<float>(left) * sx));
    const int tx1 = target.x + target.w - static_cast<int>(std::lround(static_cast<float>(right) * sx));
    const int ty0 = target.y + static_cast<int>(std::lround(static_cast<float>(cy0 - y0) * sy));
    const int ty1 = target.y + target.h - static_cast<int>(std::lround(static_cast<float>(y1 - cy1) * sy));
    target = Letterbox::PixelRect{tx0, ty0, tx1 - tx0, ty1 - ty0};
    return target.w > 0 && target.h > 0;
}

bool intersects(const Letterbox::PixelRect& a, const Letterbox::PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

Renderer::Renderer(SDL_Renderer* renderer) : _renderer(renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0)
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    _copiesEnabled = _software;
    Texture2D::addObserver(this);
}

Renderer::~Renderer() {
    Texture2D::removeObserver(this);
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
    drawList(list, letterbox);
    _lastList = list;
    _lastLetterbox = letterbox;
    _invalid = false;
    return true;
}

void Renderer::redraw() {
    drawList(_lastList, _lastLetterbox);
}

void Renderer::drawList(const DrawList& list, const Letterbox& letterbox) {
    ++_frame;
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    const Letterbox::PixelRect& viewport = letterbox.getViewport();
    const SDL_Rect clip{viewport.x, viewport.y, viewport.w, viewport.h};
    SDL_RenderSetClipRect(_renderer, &clip);
    for (const DrawCommand& command : list) {
        const Letterbox::PixelRect target = letterbox.toPixels(command.target);
        if (target.w <= 0 || target.h <= 0 || !intersects(target, viewport))
            continue;
        const bool clipped = command.clip.size.width > 0 && command.clip.size.height > 0;
        if (clipped) {
            const Letterbox::PixelRect own = letterbox.toPixels(command.clip);
            const int x0 = std::max(own.x, viewport.x), y0 = std::max(own.y, viewport.y);
            const int x1 = std::min(own.x + own.w, viewport.x + viewport.w);
            const int y1 = std::min(own.y + own.h, viewport.y + viewport.h);
            const Letterbox::PixelRect area{x0, y0, x1 - x0, y1 - y0};
            if (area.w <= 0 || area.h <= 0 || !intersects(target, area))
                continue;
            const SDL_Rect rect{area.x, area.y, area.w, area.h};
            SDL_RenderSetClipRect(_renderer, &rect);
        }
        if (command.texture)
            drawTextured(command, target);
        else
            drawSolid(command, target);
        if (clipped)
            SDL_RenderSetClipRect(_renderer, &clip);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    _drawnLastFrame.swap(_drawnThisFrame);
    _drawnThisFrame.clear();
    evictCopies();
}

void Renderer::drawSolid(const DrawCommand& command, const Letterbox::PixelRect& target) {
    const SDL_Rect rect{target.x, target.y, target.w, target.h};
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
    if (_copiesEnabled && (scaled || turned) &&
        static_cast<uint64_t>(target.w) * static_cast<uint64_t>(target.h) <= kMaxSingleCopyPixels) {
        const CopyKey key{
            &texture, texture.getVersion(), source.x,       source.y, source.w, source.h, target.w,
            target.h, command.flipX,        command.rotated};
        // Turned pictures are always copied: the software renderer cannot turn them exactly. So are
        // clipped ones: its clipped stretch samples other pixels than the whole stretch does there.
        const bool clipped = command.clip.size.width > 0 && command.clip.size.height > 0;
        if (turned || clipped || _copies.count(key) || _drawnLastFrame.count(key)) {
            drawn = scaledCopyFor(key, texture);
            ready = drawn != nullptr;
        } else {
            _drawnThisFrame.insert(key);
        }
    }
    if (!drawn)
        drawn = uploadFor(texture);
    if (!drawn)
        return;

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
        const float w = static_cast<float>(command.rotated ? target.h : target.w);
        const float h = static_cast<float>(command.rotated ? target.w : target.h);
        const SDL_FRect box{cx - w / 2, cy - h / 2, w, h};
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
        dropCopiesOf(&texture);
    }
    upload.texture = SDL_CreateTextureFromSurface(_renderer, texture.getSurface());
    upload.version = texture.getVersion();
    if (!upload.texture) {
        log("renderer: cannot upload a %dx%d texture: %s", texture.getPixelsWide(), texture.getPixelsHigh(),
            SDL_GetError());
        _uploads.erase(&texture);
        return nullptr;
    }
    SDL_SetTextureScaleMode(upload.texture, SDL_ScaleModeLinear);
    return upload.texture;
}

SDL_Texture* Renderer::scaledCopyFor(const CopyKey& key, const Texture2D& texture) {
    auto found = _copies.find(key);
    if (found != _copies.end()) {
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
    SDL_Surface* upright = uprightCopy(texture.getSurface(), stored, key.rotated, key.flipX);
    if (!upright)
        return nullptr;
    SDL_Surface* sized = upright;
    if (upright->w != key.tw || upright->h != key.th) {
        sized = SDL_CreateRGBSurfaceWithFormat(0, key.tw, key.th, 32, SDL_PIXELFORMAT_ARGB8888);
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
    auto forget = [texture](std::set<CopyKey>& keys) {
        for (auto it = keys.begin(); it != keys.end();)
            it = it->texture == texture ? keys.erase(it) : std::next(it);
    };
    forget(_drawnLastFrame);
    forget(_drawnThisFrame);
}

void Renderer::evictCopies() {
    for (auto it = _copies.begin(); it != _copies.end();) {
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
    // The last list must not point at a dead texture: redraw() would read it.
    for (const DrawCommand& command : _lastList) {
        if (command.texture == texture) {
            _lastList.clear();
            _invalid = true;
            break;
        }
    }
}

} // namespace engine
