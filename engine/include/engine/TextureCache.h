#pragma once

#include "engine/Ref.h"
#include "engine/sdl/Texture2D.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// The textures of image files, one per file, keyed by the file's full path. The cache retains each
// texture; sprites and sprite frames retain the ones they show.
class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // The texture of an image file (a name under the resource root or an absolute path), loaded on first
    // use. nullptr and one log line when the file is missing or cannot be read.
    Texture2D* addImage(const std::string& path);
    // Loads several image files at once, decoding them side by side on worker threads, so that the
    // addImage calls that follow find them cached. Files already cached or missing are skipped (addImage
    // reports a missing one when it is asked for it); an unreadable one is logged and left out.
    void addImages(const std::vector<std::string>& paths);
    // A cached texture by its key (the full path) or by a name that resolves to it; nullptr otherwise.
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops every texture that only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>>::const_iterator find(const std::string& key) const;

    std::map<std::string, RefPtr<Texture2D>> _textures;
};

} // namespace engine
