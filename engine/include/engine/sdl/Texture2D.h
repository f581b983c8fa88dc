#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

// The pixels of one picture in memory, 32 bits with alpha (SDL_PIXELFORMAT_ARGB8888). Renderers make
// their own copies (GPU textures, scaled copies) lazily and tell them apart by the version, which is
// unique in the process and changes whenever the pixels do.
class Texture2D : public Ref {
public:
    // Told when a texture dies, so copies made from it can be dropped.
    class Observer {
    public:
        virtual void textureDestroyed(const Texture2D* texture) = 0;

    protected:
        virtual ~Observer() = default;
    };
    static void addObserver(Observer* observer);
    static void removeObserver(Observer* observer);

    // Loads a PNG or JPEG file (a full path). nullptr and one log line when it cannot be read.
    // The result is autoreleased.
    static Texture2D* createWithImageFile(const std::string& path);
    // createWithImageFile for several files, decoded side by side on worker threads. One entry per path,
    // in order: nullptr (and one log line) where a file cannot be read. Autoreleased.
    static std::vector<Texture2D*> createWithImageFiles(const std::vector<std::string>& paths);
    // Copies the pixels of a surface. Autoreleased; nullptr for a null or empty surface.
    static Texture2D* createWithSurface(const SDL_Surface* surface);

    // Replaces the pixels with a copy of `surface` and takes a new version (a null surface is ignored).
    void updateWithSurface(const SDL_Surface* surface);

    int getPixelsWide() const;
    int getPixelsHigh() const;
    Size getContentSize() const;
    uint64_t getVersion() const { return _version; }
    // Owned by the texture; valid until the next update.
    SDL_Surface* getSurface() const { return _surface; }

private:
    explicit Texture2D(SDL_Surface* surface);
    ~Texture2D() override;

    SDL_Surface* _surface = nullptr; // owned
    uint64_t _version = 0;
};

} // namespace engine
