/*
 * Decodes a GIF through giflib into full pictures, so a test can compare what a viewer shows with
 * what was written. readGif lets giflib load the whole file, then draws each stored rectangle on
 * one running canvas, copies that canvas out as the frame, and only then applies the frame's
 * disposal for the next one. A failure ends the reading with a text in error; frames decoded up to
 * then stay in the result, so check error before using them.
 */
#include "GifFile.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace rovix::test {

namespace {

// Lets unique_ptr close the file on every return path. Closing also frees giflib's images and
// palettes, so the result holds copies only.
struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// Looks for the name block followed by its data block: a 1, then a 16-bit repeat count, low byte
// first. A count of 0 means for ever, so bytes 1, 0, 0 give true and 1, 5, 0 give false. Fewer
// than two blocks make no pair.
bool isLoopExtension(const SavedImage& image) {
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& name = image.ExtensionBlocks[i];
        const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
        if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
            std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 && data.Bytes[0] == 1)
            return data.Bytes[1] == 0 && data.Bytes[2] == 0;
    }
    return false;
}

} // namespace

int GifFile::totalCentiseconds() const {
    int total = 0;
    for (const Frame& frame : frames)
        total += frame.delayCentiseconds;
    return total;
}

const uint8_t* GifFile::pixel(std::size_t frame, int x, int y) const {
    // Points at three bytes, red, green and blue, inside the frame's own buffer. Nothing is
    // checked, so the caller keeps all three arguments in range. At width 640, pixel (100, 100)
    // starts at byte (100 * 640 + 100) * 3 = 192300.
    return &frames[frame].rgb[(static_cast<std::size_t>(y) * width + x) * 3];
}

GifFile readGif(const std::string& path) {
    GifFile file;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path.c_str(), &error));
    if (!gif) {
        file.error = GifErrorString(error);
        return file;
    }
    if (DGifSlurp(gif.get()) == GIF_ERROR) {
        file.error = GifErrorString(gif->Error);
        return file;
    }
    file.width = gif->SWidth;
    file.height = gif->SHeight;
    // giflib keeps extensions with the image that follows them, so one written ahead of the
    // animation belongs to the first image.
    file.loops = gif->ImageCount > 0 && isLoopExtension(gif->SavedImages[0]);
    // What a viewer shows, starting from the background colour.
    std::vector<uint8_t> canvas(static_cast<std::size_t>(file.width) * file.height * 3, 0);
    if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
        const GifColorType background = gif->SColorMap->Colors[gif->SBackGroundColor];
        for (std::size_t p = 0; p < canvas.size(); p += 3) {
            canvas[p] = background.Red;
            canvas[p + 1] = background.Green;
            canvas[p + 2] = background.Blue;
        }
    }
    const std::vector<uint8_t> backgroundCanvas = canvas;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        const ColorMapObject* palette = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        const std::string name = "frame " + std::to_string(i);
        // Checked before any drawing, because the canvas offsets below rely on the rectangle lying
        // inside the picture.
        if (desc.Left < 0 || desc.Top < 0 || desc.Width < 1 || desc.Height < 1 ||
            desc.Left + desc.Width > file.width || desc.Top + desc.Height > file.height || !palette) {
            file.error = name + " lies outside the picture or has no palette";
            return file;
        }
        GraphicsControlBlock control{};
        // No pixel index equals this value, so a frame without a transparent colour draws every
        // pixel.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif.get(), i, &control);
        // Taken before drawing, as DISPOSE_PREVIOUS needs the picture without this frame.
        const std::vector<uint8_t> before = canvas;
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const int index = image.RasterBits[static_cast<std::size_t>(y) * desc.Width + x];
                if (index >= palette->ColorCount) {
                    file.error = name + " uses a colour outside its palette";
                    return file;
                }
                if (index == control.TransparentColor)
                    continue;
                uint8_t* pixel =
                    &canvas[(static_cast<std::size_t>(desc.Top + y) * file.width + desc.Left + x) * 3];
                pixel[0] = palette->Colors[index].Red;
                pixel[1] = palette->Colors[index].Green;
                pixel[2] = palette->Colors[index].Blue;
            }
        GifFile::Frame frame;
        frame.delayCentiseconds = control.DelayTime;
        frame.left = desc.Left;
        frame.top = desc.Top;
        frame.storedWidth = desc.Width;
        frame.storedHeight = desc.Height;
        // A copy, since the canvas lives on as the base of the next frame.
        frame.rgb = canvas;
        file.frames.push_back(std::move(frame));
        // What the next frame is drawn over.
        if (control.DisposalMode == DISPOSE_BACKGROUND || control.DisposalMode == DISPOSE_PREVIOUS) {
            const std::vector<uint8_t>& restored =
                control.DisposalMode == DISPOSE_BACKGROUND ? backgroundCanvas : before;
            for (int y = desc.Top; y < desc.Top + desc.Height; ++y) {
                const std::size_t from = (static_cast<std::size_t>(y) * file.width + desc.Left) * 3;
                // Restores only this frame's rectangle, row by row. A 10 wide frame at left 10 on
                // a 64 wide picture copies 30 bytes from byte 5790 for row 30.
                std::copy(restored.begin() + from, restored.begin() + from + desc.Width * 3,
                          canvas.begin() + from);
            }
        }
    }
    return file;
}

} // namespace rovix::test
