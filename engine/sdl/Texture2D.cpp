#include "engine/sdl/Texture2D.h"

#include "engine/Log.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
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

// Whether the file's first bytes are a PNG signature; the file is at its start again afterwards.
bool hasPngSignature(std::FILE* file) {
    png_byte signature[8] = {};
    const size_t read = std::fread(signature, 1, sizeof signature, file);
    std::rewind(file);
    return read == sizeof signature && png_sig_cmp(signature, 0, sizeof signature) == 0;
}

// A PNG file read by libpng straight into the texture's own pixel format: no second full copy of the
// pixels, which matters for memory when the sheets are decoded side by side. nullptr and one log line
// when it cannot be read.
SDL_Surface* decodePng(std::FILE* file, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    SDL_Surface* surface = nullptr;
    if (png_image_begin_read_from_stdio(&image, file)) {
        // SDL's ARGB8888 is one 32-bit word a pixel: bytes B, G, R, A in memory on a little-endian machine.
        image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
        surface = SDL_CreateRGBSurfaceWithFormat(
            0, static_cast<int>(image.width), static_cast<int>(image.height), 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface && !png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        }
    }
    if (!surface) {
        log("image %s: %s", path.c_str(), image.message[0] ? image.message : SDL_GetError());
        png_image_free(&image);
        return nullptr;
    }
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    return surface;
}

// Safe on any thread. 32-bit pixels the caller owns, or nullptr and one log line.
SDL_Surface* decodeImageFile(const std::string& path) {
    // Opened once for both the signature and libpng; what is not a PNG (or cannot be opened, which
    // SDL_image then reports) goes to SDL_image.
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        const bool png = hasPngSignature(file);
        SDL_Surface* pixels = png ? decodePng(file, path) : nullptr;
        std::fclose(file);
        if (png)
            return pixels;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("image %s: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* pixels = copyAsArgb(loaded);
    SDL_FreeSurface(loaded);
    if (!pixels)
        log("image %s: cannot be converted to 32-bit pixels (%s)", path.c_str(), SDL_GetError());
    return pixels;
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
    SDL_Surface* pixels = decodeImageFile(path);
    return pixels ? autoreleased(new Texture2D(pixels)) : nullptr;
}

std::vector<Texture2D*> Texture2D::createWithImageFiles(const std::vector<std::string>& paths) {
    struct Job {
        const std::string* path;
        SDL_Surface* pixels;
    };
    std::vector<Job> jobs;
    for (const std::string& path : paths)
        jobs.push_back({&path, nullptr});
    // IMG_Load starts its decoders lazily, which is not safe from several threads at once.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // SDL threads, so that what SDL keeps per thread (its error text) is freed when each one ends.
    std::vector<SDL_Thread*> workers;
    for (Job& job : jobs) {
        SDL_Thread* worker = SDL_CreateThread(
            [](void* data) {
                auto* task = static_cast<Job*>(data);
                task->pixels = decodeImageFile(*task->path);
                return 0;
            },
            "rovix-decode", &job);
        if (worker)
            workers.push_back(worker);
        else
            job.pixels = decodeImageFile(*job.path);
    }
    for (SDL_Thread* worker : workers)
        SDL_WaitThread(worker, nullptr);
#ifdef __GLIBC__
    // Each decoder thread had a heap of its own; what the decoders freed there would stay in the process.
    if (!workers.empty())
        malloc_trim(0);
#endif
    // The textures themselves are made here: Ref objects belong to the frame thread.
    std::vector<Texture2D*> textures;
    for (const Job& job : jobs)
        textures.push_back(job.pixels ? autoreleased(new Texture2D(job.pixels)) : nullptr);
    return textures;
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
