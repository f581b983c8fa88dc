/*
 * Keeps loaded textures in one map keyed by full path, so different names for the same image share
 * one texture. The loading methods resolve a name before touching the map, while lookup and
 * removal by key go through find, which also accepts a key that is already a full path. The map's
 * RefPtr keeps a texture alive between uses; callers get plain pointers.
 */
#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {

namespace {
TextureCache* g_instance = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_instance)
        g_instance = new TextureCache();
    return g_instance;
}

void TextureCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        log("image %s: not found", path.c_str());
        return nullptr;
    }
    auto found = _textures.find(fullPath);
    if (found != _textures.end())
        return found->second.get();
    // A failed load is not remembered, so the next request for the path tries again.
    Texture2D* texture = Texture2D::createWithImageFile(fullPath);
    if (texture)
        _textures.emplace(fullPath, texture);
    return texture;
}

void TextureCache::addImages(const std::vector<std::string>& paths) {
    std::vector<std::string> toDecode;
    for (const std::string& path : paths) {
        const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
        if (fullPath.empty())
            continue;
        // Two names may resolve to one path; checking the map and the list keeps each path from
        // being decoded twice.
        const bool seen = _textures.count(fullPath) > 0 ||
                          std::find(toDecode.begin(), toDecode.end(), fullPath) != toDecode.end();
        if (!seen)
            toDecode.push_back(fullPath);
    }
    const std::vector<Texture2D*> textures = Texture2D::createWithImageFiles(toDecode);
    // The results match toDecode by index, with null where an image failed.
    for (size_t i = 0; i < toDecode.size(); ++i) {
        if (textures[i])
            _textures.emplace(toDecode[i], textures[i]);
    }
}

std::map<std::string, RefPtr<Texture2D>>::const_iterator TextureCache::find(const std::string& key) const {
    auto found = _textures.find(key);
    if (found == _textures.end()) {
        const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(key);
        if (!fullPath.empty())
            found = _textures.find(fullPath);
    }
    return found;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = find(key);
    return found == _textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto found = find(key);
    if (found != _textures.end())
        _textures.erase(found);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the map's own reference, so nobody else holds the texture.
        if (it->second->getReferenceCount() == 1)
            it = _textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

} // namespace engine
