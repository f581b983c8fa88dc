/*
 * Encodes RGBA frames into an animated GIF through giflib. open() creates the file and writes the
 * header; each addFrame() then finds the rectangle that differs from the frame before, picks a
 * palette for it and writes its delay, descriptor and rows; close() ends the file. The copy of the
 * last written frame links one call to the next, and the first error sets a flag that makes later
 * frames be refused and close() return false.
 */
#include "GifWriter.h"

#include "engine/Log.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace rovix::desktop {

namespace {

constexpr int kPaletteSize = 256;
constexpr int kBitsPerPrimary = 8;
constexpr int kMaxDelayCentiseconds = 65535;

// Packs a pixel as 0xRRGGBB. Alpha is dropped, so two frames that differ only in alpha count as
// the same.
uint32_t rgbAt(const uint8_t* rgba, std::size_t pixel) {
    const uint8_t* p = rgba + pixel * 4;
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

// giflib's output callback: the file behind the writer.
int writeToFile(GifFileType* gif, const GifByteType* bytes, int length) {
    // A count below the length asked for is how giflib learns that the write failed.
    return static_cast<int>(
        std::fwrite(bytes, 1, static_cast<std::size_t>(length), static_cast<std::FILE*>(gif->UserData)));
}

} // namespace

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
    // GIF stores the width and the height in 16 bits each.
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
        // Without a giflib writer close() would return at once, so the file is closed here.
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
    // No global palette: every frame brings the colours of its own rectangle.
    if (EGifPutScreenDesc(_gif, _width, _height, kBitsPerPrimary, 0, nullptr) == GIF_ERROR)
        return failed(_gif->Error);

    // The application extension that makes viewers loop the animation for ever.
    static const char kLoopApplication[] = "NETSCAPE2.0";
    // The 1 is the sub-block's id, and the two bytes after it are the loop count, where 0 means
    // without end.
    const GifByteType loopForEver[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(_gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(_gif, 11, kLoopApplication) == GIF_ERROR ||
        EGifPutExtensionBlock(_gif, sizeof loopForEver, loopForEver) == GIF_ERROR ||
        EGifPutExtensionTrailer(_gif) == GIF_ERROR)
        return failed(_gif->Error);
    return true;
}

GifWriter::Area GifWriter::changedArea(const uint8_t* rgba) const {
    // Nothing lies beneath the first frame, so it has to cover the whole picture.
    if (_previous.empty())
        return {0, 0, _width, _height};
    // The bounds start inside out, so the first differing pixel sets all four, and right stays -1
    // when none differs. Changes at (3,5) and (7,6) give left 3, top 5, width 5 and height 2.
    int left = _width, right = -1, top = _height, bottom = -1;
    for (int y = 0; y < _height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * _width;
        for (int x = 0; x < _width; ++x) {
            if (rgbAt(rgba, row + x) == rgbAt(_previous.data(), row + x))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) // the same picture: one pixel carries the delay
        return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Tries an exact palette first, numbering colours in the order they appear. The 257th distinct
// colour ends that attempt, and the median cut then fills every index anew, after which each
// palette entry is replaced by the mean of its pixels.
void GifWriter::choosePalette(const std::vector<uint32_t>& pixels, std::vector<GifColorType>& palette,
                              std::vector<GifPixelType>& indices) {
    indices.resize(pixels.size());
    // Few colours (the game's flat pictures): each is kept exactly.
    std::unordered_map<uint32_t, GifPixelType> exact;
    bool fits = true;
    for (std::size_t i = 0; i < pixels.size() && fits; ++i) {
        auto found = exact.find(pixels[i]);
        // The map's size before the insertion becomes the new colour's index, so indices run from
        // 0 to 255 and fit one byte.
        if (found == exact.end() && exact.size() < kPaletteSize)
            found = exact.emplace(pixels[i], static_cast<GifPixelType>(exact.size())).first;
        fits = found != exact.end();
        if (fits)
            indices[i] = found->second;
    }
    if (fits) {
        palette.assign(exact.size(), GifColorType{});
        for (const auto& [colour, index] : exact)
            palette[index] = {static_cast<GifByteType>(colour >> 16), static_cast<GifByteType>(colour >> 8),
                              static_cast<GifByteType>(colour)};
        return;
    }
    // More colours than a frame can hold: giflib's median cut picks 256 that fit them.
    std::vector<GifByteType> red(pixels.size()), green(pixels.size()), blue(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        red[i] = static_cast<GifByteType>(pixels[i] >> 16);
        green[i] = static_cast<GifByteType>(pixels[i] >> 8);
        blue[i] = static_cast<GifByteType>(pixels[i]);
    }
    int count = kPaletteSize;
    palette.assign(kPaletteSize, GifColorType{});
    // The pixels are passed as a single row, since the cut depends on their colours and not on
    // their places.
    if (GifQuantizeBuffer(static_cast<unsigned>(pixels.size()), 1, &count, red.data(), green.data(),
                          blue.data(), indices.data(), palette.data()) == GIF_ERROR) {
        // When the cut fails, every pixel gets index 0, and the averaging below turns that one
        // entry into the mean colour of the rectangle, so the frame can still be written.
        std::fill(indices.begin(), indices.end(), 0);
        count = 1;
    }
    // The cut works on 5 bits a primary and gives each colour the low corner of its box; the mean of the
    // pixels it stands for is closer (and keeps white white).
    std::vector<std::array<uint64_t, 4>> sums(static_cast<std::size_t>(count), {0, 0, 0, 0});
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The clamp keeps an index at or past the count inside the sums.
        std::array<uint64_t, 4>& sum = sums[std::min<std::size_t>(indices[i], sums.size() - 1)];
        sum[0] += red[i];
        sum[1] += green[i];
        sum[2] += blue[i];
        ++sum[3];
    }
    palette.resize(static_cast<std::size_t>(count));
    for (std::size_t index = 0; index < sums.size(); ++index) {
        const std::array<uint64_t, 4>& sum = sums[index];
        // An entry that no pixel uses keeps giflib's colour, and the division by zero is avoided.
        if (sum[3] == 0)
            continue;
        // Adding half the count rounds to the nearest value: a sum of 11 over 4 pixels gives 13 /
        // 4 = 3, where plain division would give 2.
        palette[index] = {static_cast<GifByteType>((sum[0] + sum[3] / 2) / sum[3]),
                          static_cast<GifByteType>((sum[1] + sum[3] / 2) / sum[3]),
                          static_cast<GifByteType>((sum[2] + sum[3] / 2) / sum[3])};
    }
}

bool GifWriter::addFrame(const uint8_t* rgba, int delayCentiseconds) {
    if (!_gif || _failed)
        return false;
    // Each frame after the first is drawn over the one before it, so only the area that changed is written,
    // in a palette of its own.
    const Area area = changedArea(rgba);
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(area.width) * area.height);
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            pixels.push_back(rgbAt(rgba, static_cast<std::size_t>(y) * _width + x));
    std::vector<GifColorType> colours;
    std::vector<GifPixelType> indices;
    choosePalette(pixels, colours, indices);
    // A GIF palette holds a power of two of colours, two at least.
    std::size_t tableSize = 2;
    // Five colours get a table of 8, and the padding entries are black and used by no pixel. There
    // are at most 256 colours, so the table stops at 256.
    while (tableSize < colours.size())
        tableSize *= 2;
    colours.resize(tableSize, GifColorType{});
    ColorMapObject palette{};
    palette.ColorCount = static_cast<int>(tableSize);
    palette.BitsPerPixel = GifBitSize(palette.ColorCount);
    // The map borrows the vector's storage, so the vector must not be resized between here and the
    // write of the image descriptor.
    palette.Colors = colours.data();

    GraphicsControlBlock control{};
    // The viewer must leave each frame in place, because the next one brings only the pixels
    // inside its changed rectangle.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = std::clamp(delayCentiseconds, 0, kMaxDelayCentiseconds);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t extensionSize = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionSize), extension) ==
            GIF_ERROR ||
        EGifPutImageDesc(_gif, area.left, area.top, area.width, area.height, false, &palette) == GIF_ERROR)
        return failed(_gif->Error);
    for (int row = 0; row < area.height; ++row)
        if (EGifPutLine(_gif, &indices[static_cast<std::size_t>(row) * area.width], area.width) == GIF_ERROR)
            return failed(_gif->Error);
    // Replaced only after every row was written, so the next comparison is made against what the
    // file really shows.
    _previous.assign(rgba, rgba + static_cast<std::size_t>(_width) * _height * 4);
    return true;
}

bool GifWriter::close() {
    if (!_gif)
        return false;
    int error = 0;
    // Writes the trailer and frees the writer, also when it fails.
    if (EGifCloseFile(_gif, &error) == GIF_ERROR)
        failed(error);
    // giflib has freed the writer by now, and the null pointer makes isOpen() false and a second
    // close() harmless.
    _gif = nullptr;
    // fclose() flushes what is still buffered, so a full disk may show only here. It runs in
    // either case; the flag only keeps a second error from being logged.
    if (std::fclose(_file) != 0 && !_failed) {
        engine::log("%s: the recording could not be written in full: %s", _path.c_str(),
                    std::strerror(errno));
        _failed = true;
    }
    _file = nullptr;
    return !_failed;
}

} // namespace rovix::desktop
