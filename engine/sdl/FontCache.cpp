/*
 * Opens font files through SDL_ttf on demand and keeps the outcome, good or bad, for each file and
 * point size. chain() goes through open() for the label's own font and then for each fallback, so
 * both share the same entries.
 */
#include "FontCache.h"

#include "engine/FileUtils.h"

namespace engine {

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() {
    closeAll();
}

TTF_Font* FontCache::open(const std::string& name, int pointSize, std::string& reason) {
    // A library that fails to start is not remembered; the next call tries again.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        reason = std::string("font library: ") + TTF_GetError();
        return nullptr;
    }
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    // A name that resolves to no file is its own key, so that failure is kept as well.
    auto key = std::make_pair(path.empty() ? name : path, pointSize);
    auto found = _fonts.find(key);
    if (found == _fonts.end()) {
        Entry entry;
        if (path.empty()) {
            entry.error = "not found";
        } else {
            entry.font = TTF_OpenFont(path.c_str(), pointSize);
            if (!entry.font)
                entry.error = TTF_GetError();
        }
        found = _fonts.emplace(key, entry).first;
    }
    reason = found->second.error;
    return found->second.font;
}

std::vector<TTF_Font*> FontCache::chain(const std::string& name, int pointSize) {
    std::vector<TTF_Font*> fonts;
    std::string reason;
    TTF_Font* own = open(name, pointSize, reason);
    if (!own)
        return fonts;
    fonts.push_back(own);
    for (const std::string& file : _fallbacks)
        if (TTF_Font* fallback = open(file, pointSize, reason))
            fonts.push_back(fallback);
    return fonts;
}

void FontCache::closeAll() {
    for (auto& [key, entry] : _fonts)
        if (entry.font)
            TTF_CloseFont(entry.font);
    _fonts.clear();
    // The library stops only after its fonts are closed; the next open() starts it again.
    if (TTF_WasInit())
        TTF_Quit();
}

} // namespace engine
