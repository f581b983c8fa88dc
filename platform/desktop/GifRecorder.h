#pragma once

#include "GifWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rovix::desktop {

// Records a headless run as an animated GIF: one picture every kFramesPerPicture frames (10 a second),
// shrunk by a whole factor to at most kMaxWidth pixels wide. A picture equal to the one before lengthens
// that one's delay instead of being written again, so a still watch costs nothing.
class GifRecorder {
public:
    static constexpr int kFramesPerPicture = 6;
    static constexpr int kCentisecondsPerPicture = 10;
    static constexpr int kMaxWidth = 640;

    // False (and one log line) when the file cannot be made.
    bool start(const std::string& path, int frameWidth, int frameHeight);
    // Whether frame number `frame` (counted from 0) goes into the recording.
    static bool wantsFrame(long frame) { return frame % kFramesPerPicture == 0; }
    // The frame's pixels, RGBA rows from the top, of the size given to start().
    void addFrame(const std::vector<uint8_t>& rgba);
    // Writes the last picture and closes the file; false when any write failed.
    bool finish();
    bool isRecording() const { return _gif.isOpen(); }
    int pictureWidth() const { return _width; }
    int pictureHeight() const { return _height; }

private:
    std::vector<uint8_t> shrink(const std::vector<uint8_t>& rgba) const;

    GifWriter _gif;
    int _frameWidth = 0;
    int _frameHeight = 0;
    int _factor = 1;
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pending; // the picture not written yet, and its delay so far
    int _pendingDelay = 0;
    bool _failed = false;
};

} // namespace rovix::desktop
