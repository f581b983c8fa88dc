#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rovix::test {

// An animated GIF as giflib's own reader sees it, each frame as a viewer shows it: its stored rectangle drawn
// over what was shown before, as its disposal says, in the colours of its own palette or the global one.
struct GifFile {
    struct Frame {
        int delayCentiseconds = 0;
        int left = 0, top = 0, storedWidth = 0, storedHeight = 0; // the rectangle the file holds
        std::vector<uint8_t> rgb; // the whole picture shown: width × height pixels, rows from the top
    };

    std::string error; // empty when the file was read in full
    int width = 0;
    int height = 0;
    bool loops = false; // the application extension that loops the animation for ever
    std::vector<Frame> frames;

    int totalCentiseconds() const;
    // The colour of a pixel of a frame.
    const uint8_t* pixel(std::size_t frame, int x, int y) const;
};

GifFile readGif(const std::string& path);

} // namespace rovix::test
