#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The process's open fonts, by (full path, point size), and the fallback fonts every label tries after its
// own. A file that failed to open is remembered with its reason, so it is not tried again on every layout.
// The cache owns the fonts; a TTF_Font* it gives stays valid until closeAll(). Used from the frame thread.
class FontCache {
public:
    static FontCache& instance();
    ~FontCache();

    // The font of file `name` (resolved by FileUtils) at `pointSize`, or nullptr with `reason` set.
    TTF_Font* open(const std::string& name, int pointSize, std::string& reason);
    // The font of `name` followed by the fallback fonts that open, all at `pointSize`; empty when the font
    // of `name` itself does not open.
    std::vector<TTF_Font*> chain(const std::string& name, int pointSize);

    void setFallbacks(std::vector<std::string> fontFiles) { _fallbacks = std::move(fontFiles); }
    const std::vector<std::string>& fallbacks() const { return _fallbacks; }

    // Closes every font and the font library; fonts open again when next asked for.
    void closeAll();

private:
    struct Entry {
        TTF_Font* font = nullptr;
        std::string error;
    };

    std::map<std::pair<std::string, int>, Entry> _fonts;
    std::vector<std::string> _fallbacks;
};

} // namespace engine
