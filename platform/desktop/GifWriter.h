#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifColorType;
struct GifFileType;

namespace rovix::desktop {

// Writes an animated GIF (GIF89a, looping) through giflib: every frame of the same size. A frame after the
// first stores only the rectangle in which it differs from the one before, drawn over it, with a palette of
// its own: its colours exactly when they are 256 at most, else the 256 that giflib's median cut picks.
//
//     GifWriter gif;
//     if (gif.open("run.gif", 640, 360)) {
//         gif.addFrame(rgba, 10); // 1/10 s
//         gif.close();
//     }
class GifWriter {
public:
    GifWriter() = default;
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // False (and one log line) when the file cannot be made or the size is outside 1..65535.
    bool open(const std::string& path, int width, int height);
    // `rgba` holds width × height pixels, rows from the top. The delay is in hundredths of a second.
    bool addFrame(const uint8_t* rgba, int delayCentiseconds);
    // Finishes the file; false when any write failed.
    bool close();
    bool isOpen() const { return _gif != nullptr; }

private:
    struct Area {
        int left, top, width, height;
    };

    // The smallest rectangle holding every pixel that differs from the frame before (all of the first).
    Area changedArea(const uint8_t* rgba) const;
    // The palette of a rectangle's pixels (0xRRGGBB) and each pixel's index in it.
    static void choosePalette(const std::vector<uint32_t>& pixels, std::vector<GifColorType>& palette,
                              std::vector<uint8_t>& indices);
    // The screen, the palette and the loop extension.
    bool writeHeader();
    // Notes giflib's error of a failed call (the first one is logged); returns false.
    bool failed(int error);

    GifFileType* _gif = nullptr; // owned; giflib writes through _file
    std::FILE* _file = nullptr;  // owned
    std::string _path;
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _previous; // the frame written last, RGBA
    bool _failed = false;
};

} // namespace rovix::desktop
