#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Every picture and sound the game asks for by name: sprite-sheet frames (the three pictures of every
// button image name included) and files of the resource tree. The generator checks its artwork against
// these and the tests of the resource tree walk them, so this file depends on nothing else.
struct RequiredNames {
    static std::vector<std::string> frames();
    static std::vector<std::string> files();
};

} // namespace assetgen
