#pragma once

#include <string>
#include <vector>

// Loading and freeing of the game's sprite sheets, which live in the folder "Textures".
class UI_Common {
public:
    // "Textures/<name>".
    static std::string getFullpathTexturePlistName(const std::string& name);
    // Adds every frame of the sheet to the frame cache; with freeFirst, frees the sheet first.
    static void loadPlist(const std::string& name, bool freeFirst);
    // loadPlist for several sheets, in their order, with their pictures decoded side by side.
    static void loadPlists(const std::vector<std::string>& names, bool freeFirst);
    static void freePlist(const std::string& name);
    // The game's nine sheets ("image_00.plist" to "image_08.plist"): loaded behind the splash, freed on exit.
    static const std::vector<std::string>& getGameSheets();
    static void loadGameSheets();
    static void freeGameSheets();
    // Removes the frames of the sheet at `path` and its texture (named by the sheet's metadata, or the
    // sheet's path with ".png").
    static void freeTextureCache(const std::string& path);
};
