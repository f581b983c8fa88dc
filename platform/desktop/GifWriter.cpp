#include "GifWriter.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstring>

namespace rovix::desktop {

namespace {

constexpr int kRedLevels = 6;
constexpr int kGreenLevels = 7;
constexpr int kBlueLevels = 6;
static_assert(kRedLevels * kGreenLevels * kBlueLevels <= 256, "the palette has 256 entries at most");

// Every palette index is 8 bits wide: LZW starts from 256 one-pixel codes.
constexpr int kMinCodeSize = 8;
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kEndCode = kClearCode + 1;
constexpr int kFirstFreeCode = kClearCode + 2;
constexpr int kMaxCodes = 4096; // codes are 12 bits at most

uint8_t level(uint8_t value, int levels) {
    return static_cast<uint8_t>((value * (levels - 1) + 127) / 255);
}

uint8_t levelValue(int level, int levels) {
    return static_cast<uint8_t>((level * 255 + (levels - 1) / 2) / (levels - 1));
}

// Codes of growing width, packed from the lowest bit up.
class BitPacker {
public:
    void put(int code, int width) {
        _bits |= static_cast<uint32_t>(code) << _count;
        _count += width;
        while (_count >= 8) {
            _bytes.push_back(static_cast<uint8_t>(_bits & 0xFF));
            _bits >>= 8;
            _count -= 8;
        }
    }
    std::vector<uint8_t> finish() {
        if (_count > 0)
            _bytes.push_back(static_cast<uint8_t>(_bits & 0xFF));
        _bits = 0;
        _count = 0;
        return std::move(_bytes);
    }

private:
    std::vector<uint8_t> _bytes;
    uint32_t _bits = 0;
    int _count = 0;
};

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

std::vector<uint8_t> GifWriter::compress(const std::vector<uint8_t>& indices) {
    BitPacker out;
    int width = kMinCodeSize + 1;
    out.put(kClearCode, width);
    if (indices.empty()) {
        out.put(kEndCode, width);
        return out.finish();
    }
    // children[code * 256 + pixel]: the code of that string followed by that pixel, 0 when there is none.
    std::vector<uint16_t> children(static_cast<std::size_t>(kMaxCodes) * 256, 0);
    std::vector<std::size_t> used;
    int nextCode = kFirstFreeCode;
    int prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const uint8_t pixel = indices[i];
        const std::size_t slot = static_cast<std::size_t>(prefix) * 256 + pixel;
        if (children[slot] != 0) {
            prefix = children[slot];
            continue;
        }
        out.put(prefix, width);
        if (nextCode < kMaxCodes) {
            // The reader widens its codes once its table reaches the current width's limit.
            if (nextCode == (1 << width))
                ++width;
            children[slot] = static_cast<uint16_t>(nextCode++);
            used.push_back(slot);
        } else {
            out.put(kClearCode, width);
            for (const std::size_t entry : used)
                children[entry] = 0;
            used.clear();
            nextCode = kFirstFreeCode;
            width = kMinCodeSize + 1;
        }
        prefix = pixel;
    }
    out.put(prefix, width);
    out.put(kEndCode, width);
    return out.finish();
}

GifWriter::~GifWriter() {
    if (_file)
        close();
}

void GifWriter::put(const void* bytes, std::size_t size) {
    if (_file && std::fwrite(bytes, 1, size, _file) != size)
        _failed = true;
}

void GifWriter::putWord(int value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
    put(bytes, 2);
}

bool GifWriter::open(const std::string& path, int width, int height) {
    if (_file)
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

    put("GIF89a", 6);
    putWord(width);
    putWord(height);
    // A global colour table of 256 entries (size field 7), 8 bits per primary.
    const uint8_t flags[3] = {0xF7, 0, 0};
    put(flags, 3);
    for (int index = 0; index < 256; ++index) {
        uint8_t rgb[3];
        paletteColour(static_cast<uint8_t>(index), rgb[0], rgb[1], rgb[2]);
        put(rgb, 3);
    }
    // Loop for ever.
    const uint8_t loop[19] = {0x21, 0xFF, 0x0B, 'N', 'E',  'T',  'S',  'C',  'A', 'P',
                              'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};
    put(loop, sizeof loop);
    return !_failed;
}

bool GifWriter::addFrame(const uint8_t* rgba, int delayCentiseconds) {
    if (!_file)
        return false;
    std::vector<uint8_t> indices(static_cast<std::size_t>(_width) * _height);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = paletteIndex(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);

    const int delay = delayCentiseconds < 0 ? 0 : (delayCentiseconds > 65535 ? 65535 : delayCentiseconds);
    const uint8_t control[4] = {0x21, 0xF9, 0x04, 0x00};
    put(control, 4);
    putWord(delay);
    const uint8_t controlEnd[2] = {0x00, 0x00};
    put(controlEnd, 2);

    const uint8_t descriptor = 0x2C;
    put(&descriptor, 1);
    putWord(0);
    putWord(0);
    putWord(_width);
    putWord(_height);
    const uint8_t noLocalTable = 0x00;
    put(&noLocalTable, 1);

    const uint8_t minCodeSize = kMinCodeSize;
    put(&minCodeSize, 1);
    const std::vector<uint8_t> data = compress(indices);
    for (std::size_t offset = 0; offset < data.size(); offset += 255) {
        const uint8_t length = static_cast<uint8_t>(data.size() - offset < 255 ? data.size() - offset : 255);
        put(&length, 1);
        put(data.data() + offset, length);
    }
    const uint8_t blockEnd = 0x00;
    put(&blockEnd, 1);
    return !_failed;
}

bool GifWriter::close() {
    if (!_file)
        return false;
    const uint8_t trailer = 0x3B;
    put(&trailer, 1);
    if (std::fclose(_file) != 0)
        _failed = true;
    _file = nullptr;
    if (_failed)
        engine::log("%s: the recording could not be written in full", _path.c_str());
    return !_failed;
}

} // namespace rovix::desktop
