/*
 * Compares the required names with what the artwork holds in memory, so it has to run after the
 * sheets are filled and the tree is written.
 */
#include "RequiredNamesCheck.h"

#include "Artwork.h"
#include "GenError.h"
#include "RequiredNames.h"

namespace assetgen {

void checkRequiredNames(const Artwork& art) {
    std::string missing;
    for (const std::string& frame : RequiredNames::frames()) {
        bool found = false;
        // A frame may sit in any sheet; which one holds it is not checked.
        for (const SpriteSheet& sheet : art.sheets) {
            found = found || sheet.frames().count(frame) > 0;
        }
        if (!found) {
            missing += " frame " + frame + ";";
        }
    }
    for (const std::string& file : RequiredNames::files()) {
        // Asks for paths written through this tree object, so a file left on disk by an earlier
        // run does not count.
        if (!art.tree.has(file)) {
            missing += " file " + file + ";";
        }
    }
    if (!missing.empty()) {
        throw GenError("required names are missing:" + missing);
    }
}

} // namespace assetgen
