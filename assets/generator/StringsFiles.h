#pragma once

#include "ResourceTree.h"

#include <map>
#include <string>
#include <vector>

namespace assetgen {

// The strings files of every text-folder code, checked and copied to Text/<code>.lproj/Common.strings.
class StringsFiles {
public:
    // The 30 text-folder codes the game can choose.
    static const std::vector<std::string>& folderCodes();
    // Every key the game looks up, the shop's item texts included.
    static std::vector<std::string> requiredKeys();

    // Reads `"key" = "value";` lines; throws GenError naming the file and line of anything else
    // (a value with "=", a line without its line feed, a missing quote).
    static std::map<std::string, std::string> read(const std::string& path);
    // Checks every folder code's file under sourceDir and copies it into the tree.
    static void write(ResourceTree& tree, const std::string& sourceDir);
};

} // namespace assetgen
