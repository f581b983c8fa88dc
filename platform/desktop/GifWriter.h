#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;

namespace rovix::desktop {

// Writes an animated GIF (GIF89a, looping) through giflib: every frame of the same size, colours mapped onto
// one fixed palette of 6 × 7 × 6 levels of red, green and blue. A frame after the first stores only the
// rectangle in which it differs from the one before, drawn over it.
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

    // The palette index of a colour, and the colour of an index (for tests and for merging equal frames).
    static uint8_t paletteIndex(uint8_t r, uint8_t g, uint8_t b);
    static void paletteColour(uint8_t index, uint8_t& r, uint8_t& g, uint8_t& b);

private:
    struct Area {
        int left, top, width, height;
    };

    // The smallest rectangle holding every pixel that differs from the frame before (all of the first).
    Area changedArea(const std::vector<uint8_t>& indices) const;
    // The screen, the palette and the loop extension.
    bool writeHeader();
    // Notes giflib's error of a failed call (the first one is logged); returns false.
    bool failed(int error);

    GifFileType* _gif = nullptr; // owned; giflib writes through _file
    std::FILE* _file = nullptr;  // owned
    std::string _path;
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _previous; // palette indices of the frame written last
    bool _failed = false;
};

} // namespace rovix::desktop
