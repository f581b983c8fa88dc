/*
 * Records frames as a GIF by way of GifWriter, holding one shrunk picture back at a time. start()
 * fixes the frame size and the shrink factor, addFrame() either lengthens the held picture's delay
 * or writes it and holds the new one, and finish() writes the last.
 */
#include "GifRecorder.h"

#include "engine/Log.h"

#include <cassert>

namespace rovix::desktop {

bool GifRecorder::start(const std::string& path, int frameWidth, int frameHeight) {
    _frameWidth = frameWidth;
    _frameHeight = frameHeight;
    _factor = 1;
    // A width of 1920 stops at factor 3, giving 640, and a height of 1080 then becomes 360. The
    // divisions round down, so pixels beyond the last whole block at the right and bottom are left
    // out.
    while (frameWidth / _factor > kMaxWidth)
        ++_factor;
    _width = frameWidth / _factor;
    _height = frameHeight / _factor;
    _pending.clear();
    _pendingDelay = 0;
    _failed = false;
    return _gif.open(path, _width, _height);
}

std::vector<uint8_t> GifRecorder::shrink(const std::vector<uint8_t>& rgba) const {
    if (_factor == 1)
        return rgba;
    std::vector<uint8_t> small(static_cast<std::size_t>(_width) * _height * 4);
    const int area = _factor * _factor;
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x)
            for (int channel = 0; channel < 4; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < _factor; ++dy)
                    for (int dx = 0; dx < _factor; ++dx)
                        sum += rgba[((static_cast<std::size_t>(y) * _factor + dy) * _frameWidth +
                                     x * _factor + dx) *
                                        4 +
                                    channel];
                small[(static_cast<std::size_t>(y) * _width + x) * 4 + channel] =
                    static_cast<uint8_t>(sum / area);
            }
    return small;
}

void GifRecorder::addFrame(const std::vector<uint8_t>& rgba) {
    if (!_gif.isOpen())
        return;
    if (rgba.size() != static_cast<std::size_t>(_frameWidth) * _frameHeight * 4) {
        assert(!"GifRecorder: a frame of another size than the recording");
        return;
    }
    std::vector<uint8_t> picture = shrink(rgba);
    // The longest delay a GIF frame can hold is 65535 hundredths of a second.
    if (!_pending.empty() && picture == _pending && _pendingDelay + kCentisecondsPerPicture <= 65535) {
        _pendingDelay += kCentisecondsPerPicture;
        return;
    }
    // The held picture's delay is final only now that a different picture has come or the delay is
    // full.
    if (!_pending.empty() && !_gif.addFrame(_pending.data(), _pendingDelay))
        _failed = true;
    _pending = std::move(picture);
    _pendingDelay = kCentisecondsPerPicture;
}

bool GifRecorder::finish() {
    if (!_gif.isOpen())
        return false;
    if (!_pending.empty() && !_gif.addFrame(_pending.data(), _pendingDelay))
        _failed = true;
    _pending.clear();
    // close() stands first so that it runs even after a failed write.
    return _gif.close() && !_failed;
}

} // namespace rovix::desktop
