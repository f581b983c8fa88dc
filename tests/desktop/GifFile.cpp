#include "GifFile.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>

namespace rovix::test {

namespace {

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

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
    file.loops = gif->ImageCount > 0 && isLoopExtension(gif->SavedImages[0]);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& desc = image.ImageDesc;
        const ColorMapObject* palette = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (desc.Left != 0 || desc.Top != 0 || desc.Width != file.width || desc.Height != file.height ||
            !palette) {
            file.error = "frame " + std::to_string(i) + " does not cover the picture or has no palette";
            return file;
        }
        GifFile::Frame frame;
        GraphicsControlBlock control{};
        if (DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_OK)
            frame.delayCentiseconds = control.DelayTime;
        const std::size_t count = static_cast<std::size_t>(desc.Width) * desc.Height;
        frame.rgb.resize(count * 3);
        for (std::size_t p = 0; p < count; ++p) {
            const int index = image.RasterBits[p];
            if (index >= palette->ColorCount) {
                file.error = "frame " + std::to_string(i) + " uses a colour outside its palette";
                return file;
            }
            frame.rgb[p * 3] = palette->Colors[index].Red;
            frame.rgb[p * 3 + 1] = palette->Colors[index].Green;
            frame.rgb[p * 3 + 2] = palette->Colors[index].Blue;
        }
        file.frames.push_back(std::move(frame));
    }
    return file;
}

} // namespace rovix::test
