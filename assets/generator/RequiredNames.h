#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct Artwork;

// Every picture and sound the game asks for by name: sprite-sheet frames (the three pictures of every
// button image name included) and files of the resource tree.
struct RequiredNames {
    static std::vector<std::string> frames();
    static std::vector<std::string> files();
    // Throws GenError listing what the artwork lacks.
    static void check(const Artwork& art);
};

} // namespace assetgen
