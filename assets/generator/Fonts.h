#pragma once

#include "ResourceTree.h"

#include <string>
#include <vector>

namespace assetgen {

struct FontSource {
    std::string fontPath;
    std::string licencePath;
};

// Copies the label font to Fonts/AndroidClock.ttf (licence beside it) and the fallback fonts, in the
// order the label tries them, to Fonts/fallback/ with the list Fonts/fallback.txt (one file name a line).
void writeFonts(ResourceTree& tree, const FontSource& labelFont, const std::vector<FontSource>& fallbacks);

} // namespace assetgen
