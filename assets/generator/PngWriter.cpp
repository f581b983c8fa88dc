/*
 * Converts Cairo pixels to PNG bytes and writes them with libpng. `writePng` scans for
 * transparency to choose three or four channels, converts the whole picture into a packed buffer,
 * opens the file and hands both to `encode`. Failures in libpng leave through a longjmp into
 * `encode`, which cleans up and returns false with the message that `recordError` stored.
 */
#include "PngWriter.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace assetgen {

namespace {

constexpr int kCompressionLevel = 3;

// Undoes the multiplication by alpha; half of alpha is added to round to nearest. Channel 64 at
// alpha 128 gives (16320 + 64) / 128 = 128. Alpha must not be zero, which `straightRows` ensures.
uint8_t unpremultiplied(uint32_t channel, uint32_t alpha) {
    return static_cast<uint8_t>((channel * 255 + alpha / 2) / alpha);
}

bool isOpaque(const uint8_t* pixels, int stride, int width, int height) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t pixel;
            // Reading the pixel as one native 32-bit value puts alpha in the top byte on either
            // byte order.
            std::memcpy(&pixel, row + 4 * x, sizeof pixel);
            if ((pixel >> 24) != 0xff)
                return false;
        }
    }
    return true;
}

// Rows of R, G, B (and A) bytes in the order PNG stores them.
std::vector<uint8_t> straightRows(const uint8_t* pixels, int stride, int width, int height, int channels) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * channels);
    uint8_t* to = out.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * stride;
        // `to` advances in the loop header, so the `continue` for transparent pixels still moves
        // it on.
        for (int x = 0; x < width; ++x, to += channels) {
            uint32_t pixel;
            std::memcpy(&pixel, row + 4 * x, sizeof pixel);
            const uint32_t alpha = pixel >> 24;
            if (alpha == 0) {
                std::memset(to, 0, channels);
                continue;
            }
            to[0] = unpremultiplied((pixel >> 16) & 0xff, alpha);
            to[1] = unpremultiplied((pixel >> 8) & 0xff, alpha);
            to[2] = unpremultiplied(pixel & 0xff, alpha);
            if (channels == 4)
                to[3] = static_cast<uint8_t>(alpha);
        }
    }
    return out;
}

// libpng requires its error handler not to return, so this stores the text and jumps back to the
// setjmp in `encode`.
void recordError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Plain C data only between the setjmp and libpng's longjmp.
bool encode(std::FILE* file, const uint8_t* rows, int width, int height, int channels, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, recordError, ignoreWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // A libpng error in the calls below comes back here with a non-zero value. The fallback text
    // serves the case where `info` could not be created and no message was recorded.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error.empty())
            error = "out of memory";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kCompressionLevel);
    png_write_info(png, info);
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    for (int y = 0; y < height; ++y)
        png_write_row(png, rows + y * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePng(const std::string& path, const uint8_t* pixels, int stride, int width, int height,
              std::string& error) {
    const int channels = isOpaque(pixels, stride, width, height) ? 3 : 4;
    const std::vector<uint8_t> rows = straightRows(pixels, stride, width, height, channels);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    const bool encoded = encode(file, rows.data(), width, height, channels, error);
    // Closing flushes the last buffered bytes, so a full disk may show up only here. The file is
    // closed in either case, and an earlier encoding error keeps its own message.
    if (std::fclose(file) != 0 && encoded) {
        error = std::strerror(errno);
        return false;
    }
    return encoded;
}

} // namespace assetgen
