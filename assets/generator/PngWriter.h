#pragma once

#include <cstdint>
#include <string>

namespace assetgen {

// Writes Cairo's premultiplied native-endian ARGB32 pixels as an 8-bit PNG with no time stamp, so the same
// pixels always give the same bytes. A picture with no transparent pixel is written as RGB, any other as
// RGBA with straight alpha, rounded as Cairo's own PNG writer rounds it.
//
// The rows are stored unfiltered and deflated at level 3: the game decodes such files two to four times
// faster than the adaptive filters at the default level, and for this flat art they come out no larger.
// False, with the reason in `error`, when the file cannot be written.
bool writePng(const std::string& path, const uint8_t* pixels, int stride, int width, int height,
              std::string& error);

} // namespace assetgen
