#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct FrameSize {
    std::string name;
    int width = 0;
    int height = 0;
};

struct PackedFrame {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct PackedSheet {
    int width = 0;
    int height = 0;
    std::vector<PackedFrame> frames; // in name order
};

// Packs frames into one texture no larger than maxSize x maxSize, in shelves, without overlap and with
// `padding` transparent pixels around every frame. Deterministic: the same input gives the same layout.
// Throws GenError naming the sheet and the first frame that does not fit.
PackedSheet packFrames(const std::string& sheetName, std::vector<FrameSize> frames, int maxSize,
                       int padding = 2);

} // namespace assetgen
