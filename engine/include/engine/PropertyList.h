#pragma once

#include "engine/Value.h"

#include <cstddef>
#include <string>

namespace engine {

// Reads XML property lists (the format of sprite-sheet descriptions): <dict> with <key>/value pairs,
// <array>, <string>, <integer>, <real>, <true/>, <false/>, <date> (kept as its text) and <data> (kept as
// its Base64 text). Unknown elements read as an empty Value.
class PropertyList {
public:
    // Nesting deeper than this is refused: it only occurs in broken or hostile files.
    static constexpr int kMaxDepth = 64;

    // The top-level dictionary of the document. Malformed XML, a top level that is not a dictionary or
    // nesting past kMaxDepth give an empty map and one log line naming `source`.
    static ValueMap parseDictionary(const void* data, size_t size, const std::string& source);
    // The same, telling a failure (logged) apart from an empty dictionary.
    static bool parse(const void* data, size_t size, const std::string& source, ValueMap& out);
};

} // namespace engine
