#pragma once

#include "SheetPacker.h"

#include <string>

namespace assetgen {

// The property list of a packed sheet in format 2: per frame "frame", "offset", "rotated",
// "sourceColorRect" and "sourceSize" (no trimming, no rotation), and a "metadata" dict with
// "format", "size" and "textureFileName" (relative to the plist's folder).
std::string writeFormat2Plist(const PackedSheet& sheet, const std::string& textureFileName);

// Escapes the five XML special characters.
std::string xmlEscape(const std::string& text);

} // namespace assetgen
