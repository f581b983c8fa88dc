/*
 * Copies each font with its licence text, then writes the fallback list from the names gathered on
 * the way.
 */
#include "Fonts.h"

#include "GenError.h"

#include <filesystem>

namespace assetgen {

void writeFonts(ResourceTree& tree, const FontSource& labelFont, const std::vector<FontSource>& fallbacks) {
    tree.copyFile(labelFont.fontPath, "Fonts/AndroidClock.ttf");
    tree.copyFile(labelFont.licencePath, "Fonts/AndroidClock-LICENSE.txt");
    std::string list;
    for (const FontSource& fallback : fallbacks) {
        const std::filesystem::path font(fallback.fontPath);
        const std::string fileName = font.filename().string();
        // A path ending in a slash, such as "fonts/", has no file name.
        if (fileName.empty()) {
            throw GenError("fallback font without a file name: " + fallback.fontPath);
        }
        tree.copyFile(fallback.fontPath, "Fonts/fallback/" + fileName);
        // stem() drops the extension: Foo.ttf gives Foo-LICENSE.txt, as Foo.otf would, so stems
        // must differ.
        tree.copyFile(fallback.licencePath, "Fonts/fallback/" + font.stem().string() + "-LICENSE.txt");
        list += fileName + "\n";
    }
    tree.writeText("Fonts/fallback.txt", list);
}

} // namespace assetgen
