// Feeds arbitrary bytes to the sprite-sheet loader as a sheet file beside a small texture, then draws every
// frame it added: reading frame rectangles, offsets, sizes, rotation and aliases of any format must never
// crash, leak, or produce a frame whose drawn part lies outside its texture.
#include "engine/DrawList.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/sdl/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A folder holding the 64 × 48 texture "sheet.png" that a sheet named "sheet.plist" finds by default.
const std::string& folder() {
    static const std::string path = [] {
        char name[] = "/tmp/rovix-fuzz-sheet-XXXXXX";
        std::string made = mkdtemp(name) ? name : "/tmp";
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGBA32);
        IMG_SavePNG(pixels, (made + "/sheet.png").c_str());
        SDL_FreeSurface(pixels);
        engine::FileUtils::getInstance()->setResourceRoot(made);
        return made;
    }();
    return path;
}

} // namespace

// The loader logs every malformed input; here the log is silent so that the fuzzer's output stays
// readable (this definition takes the place of the engine's Log.cpp).
void engine::log(const char*, ...) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string plist = folder() + "/sheet.plist";
    if (FILE* file = std::fopen(plist.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (frames->addSpriteFramesWithFile("sheet.plist")) {
        for (const std::string& name : frames->getSpriteFrameNamesFromFile("sheet.plist")) {
            engine::SpriteFrame* frame = frames->getSpriteFrameByName(name);
            if (!frame)
                abort();
            if (const engine::Texture2D* texture = frame->getTexture()) {
                const engine::Rect stored = frame->getStoredRect();
                if (stored.origin.x < 0 || stored.origin.y < 0 ||
                    stored.getMaxX() > static_cast<float>(texture->getPixelsWide()) ||
                    stored.getMaxY() > static_cast<float>(texture->getPixelsHigh()))
                    abort();
            }
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
            engine::DrawList list;
            sprite->visit(list, engine::Transform{}, 255);
        }
        frames->removeSpriteFramesFromFile("sheet.plist");
    }
    engine::AutoreleasePool::current().clear();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    return 0;
}
