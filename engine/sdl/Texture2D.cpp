#include "engine/Texture2D.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace engine {

namespace {

std::vector<Texture2D::Observer*>& observers() {
    static std::vector<Texture2D::Observer*> list;
    return list;
}

uint64_t nextVersion() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

SDL_Surface* copyAsArgb(const SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0)
        return nullptr;
    SDL_Surface* copy =
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(surface), SDL_PIXELFORMAT_ARGB8888, 0);
    if (copy)
        SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_BLEND);
    return copy;
}

} // namespace

void Texture2D::addObserver(Observer* observer) {
    observers().push_back(observer);
}

void Texture2D::removeObserver(Observer* observer) {
    auto& list = observers();
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

Texture2D* Texture2D::createWithImageFile(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("image %s: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* pixels = copyAsArgb(loaded);
    SDL_FreeSurface(loaded);
    if (!pixels) {
        log("image %s: cannot be converted to 32-bit pixels (%s)", path.c_str(), SDL_GetError());
        return nullptr;
    }
    return autoreleased(new Texture2D(pixels));
}

Texture2D* Texture2D::createWithSurface(const SDL_Surface* surface) {
    SDL_Surface* pixels = copyAsArgb(surface);
    return pixels ? autoreleased(new Texture2D(pixels)) : nullptr;
}

Texture2D::Texture2D(SDL_Surface* surface) : _surface(surface), _version(nextVersion()) {}

Texture2D::~Texture2D() {
    // Copy: an observer may unregister itself while being told.
    const std::vector<Observer*> toTell = observers();
    for (Observer* observer : toTell)
        observer->textureDestroyed(this);
    SDL_FreeSurface(_surface);
}

void Texture2D::updateWithSurface(const SDL_Surface* surface) {
    SDL_Surface* pixels = copyAsArgb(surface);
    if (!pixels)
        return;
    SDL_FreeSurface(_surface);
    _surface = pixels;
    _version = nextVersion();
}

int Texture2D::getPixelsWide() const {
    return _surface->w;
}

int Texture2D::getPixelsHigh() const {
    return _surface->h;
}

Size Texture2D::getContentSize() const {
    return Size(static_cast<float>(_surface->w), static_cast<float>(_surface->h));
}

} // namespace engine
