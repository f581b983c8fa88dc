#include "GifWriter.h"

#include "engine/Log.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace rovix::desktop {

namespace {

constexpr int kRedLevels = 6;
constexpr int kGreenLevels = 7;
constexpr int kBlueLevels = 6;
constexpr int kPaletteSize = 256;
static_assert(kRedLevels * kGreenLevels * kBlueLevels <= kPaletteSize, "the palette has 256 entries at most");
constexpr int kBitsPerPrimary = 8;
constexpr int kMaxDelayCentiseconds = 65535;

uint8_t level(uint8_t value, int levels) {
    return static_cast<uint8_t>((value * (levels - 1) + 127) / 255);
}

uint8_t levelValue(int level, int levels) {
    return static_cast<uint8_t>((level * 255 + (levels - 1) / 2) / (levels - 1));
}

// giflib's output callback: the file behind the writer.
int writeToFile(GifFileType* gif, const GifByteType* bytes, int length) {
    return static_cast<int>(
        std::fwrite(bytes, 1, static_cast<std::size_t>(length), static_cast<std::FILE*>(gif->UserData)));
}

} // namespace

uint8_t GifWriter::paletteIndex(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint8_t>((level(r, kRedLevels) * kGreenLevels + level(g, kGreenLevels)) * kBlueLevels +
                                level(b, kBlueLevels));
}

void GifWriter::paletteColour(uint8_t index, uint8_t& r, uint8_t& g, uint8_t& b) {
    const int blue = index % kBlueLevels;
    const int green = (index / kBlueLevels) % kGreenLevels;
    const int red = index / (kBlueLevels * kGreenLevels);
    if (red >= kRedLevels) { // the unused tail of the palette
        r = g = b = 0;
        return;
    }
    r = levelValue(red, kRedLevels);
    g = levelValue(green, kGreenLevels);
    b = levelValue(blue, kBlueLevels);
}

GifWriter::~GifWriter() {
    if (_gif)
        close();
}

bool GifWriter::failed(int error) {
    if (!_failed)
        engine::log("%s: cannot write the recording: %s", _path.c_str(), GifErrorString(error));
    _failed = true;
    return false;
}

bool GifWriter::open(const std::string& path, int width, int height) {
    if (_gif)
        close();
    if (width < 1 || width > 65535 || height < 1 || height > 65535) {
        engine::log("%s: cannot record a %dx%d picture", path.c_str(), width, height);
        return false;
    }
    _file = std::fopen(path.c_str(), "wb");
    if (!_file) {
        engine::log("%s: cannot write: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    _path = path;
    _width = width;
    _height = height;
    _failed = false;
    _previous.clear();
    int error = 0;
    _gif = EGifOpen(_file, writeToFile, &error);
    if (!_gif) {
        failed(error);
        std::fclose(_file);
        _file = nullptr;
        return false;
    }
    if (!writeHeader()) {
        close();
        return false;
    }
    return true;
}

bool GifWriter::writeHeader() {
    EGifSetGifVersion(_gif, true);
    GifColorType colours[kPaletteSize];
    for (int index = 0; index < kPaletteSize; ++index)
        paletteColour(static_cast<uint8_t>(index), colours[index].Red, colours[index].Green,
                      colours[index].Blue);
    ColorMapObject palette{};
    palette.ColorCount = kPaletteSize;
    palette.BitsPerPixel = 8;
    palette.Colors = colours;
    if (EGifPutScreenDesc(_gif, _width, _height, kBitsPerPrimary, 0, &palette) == GIF_ERROR)
        return failed(_gif->Error);

    // The application extension that makes viewers loop the animation for ever.
    static const char kLoopApplication[] = "NETSCAPE2.0";
    const GifByteType loopForEver[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(_gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(_gif, 11, kLoopApplication) == GIF_ERROR ||
        EGifPutExtensionBlock(_gif, sizeof loopForEver, loopForEver) == GIF_ERROR ||
        EGifPutExtensionTrailer(_gif) == GIF_ERROR)
        return failed(_gif->Error);
    return true;
}

GifWriter::Area GifWriter::changedArea(const std::vector<uint8_t>& indices) const {
    if (_previous.empty())
        return {0, 0, _width, _height};
    int left = _width, right = -1, top = _height, bottom = -1;
    for (int y = 0; y < _height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * _width;
        for (int x = 0; x < _width; ++x) {
            if (indices[row + x] == _previous[row + x])
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) // the same picture in this palette: one pixel carries the delay
        return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

bool GifWriter::addFrame(const uint8_t* rgba, int delayCentiseconds) {
    if (!_gif || _failed)
        return false;
    std::vector<GifPixelType> indices(static_cast<std::size_t>(_width) * _height);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = paletteIndex(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);

    // Each frame after the first is drawn over the one before it, so only the area that changed is written.
    const Area area = changedArea(indices);
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = std::clamp(delayCentiseconds, 0, kMaxDelayCentiseconds);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t extensionSize = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionSize), extension) ==
            GIF_ERROR ||
        EGifPutImageDesc(_gif, area.left, area.top, area.width, area.height, false, nullptr) == GIF_ERROR)
        return failed(_gif->Error);
    for (int y = area.top; y < area.top + area.height; ++y)
        if (EGifPutLine(_gif, &indices[static_cast<std::size_t>(y) * _width + area.left], area.width) ==
            GIF_ERROR)
            return failed(_gif->Error);
    _previous = std::move(indices);
    return true;
}

bool GifWriter::close() {
    if (!_gif)
        return false;
    int error = 0;
    // Writes the trailer and frees the writer, also when it fails.
    if (EGifCloseFile(_gif, &error) == GIF_ERROR)
        failed(error);
    _gif = nullptr;
    if (std::fclose(_file) != 0 && !_failed) {
        engine::log("%s: the recording could not be written in full: %s", _path.c_str(),
                    std::strerror(errno));
        _failed = true;
    }
    _file = nullptr;
    return !_failed;
}

} // namespace rovix::desktop
