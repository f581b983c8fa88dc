#pragma once

namespace assetgen {

struct Artwork;

// Throws GenError listing every required frame and file (RequiredNames) that the artwork lacks.
void checkRequiredNames(const Artwork& art);

} // namespace assetgen
