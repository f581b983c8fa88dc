#pragma once

#include "FramePixels.h"
#include "TestPaths.h"

#include "engine/sdl/OffscreenView.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace rovix::test {

// A region of the drawn frame compared with a reference picture kept in the source tree
// (tests/game/pictures/reference/NAME.png). The region is shrunk by averaging blocks of `shrink` × `shrink`
// pixels, which keeps the references small while a change of a pixel still changes its block.
//
// The references are drawn by the same software renderer with the same fonts on every machine, so the
// pictures are expected to be identical. A channel may still differ by up to kChannelTolerance levels: SDL
// picks its blending loops by the processor's features, and those round an alpha blend differently by a
// level or two. No pixel beyond that is allowed (kStrayPixels): any moved, recoloured, hidden or reordered
// picture changes whole blocks by far more.
//
// With ROVIX_REMAKE_PICTURES set the reference is written instead (scripts/remake-pictures). On a mismatch
// the reference, the drawn picture and the differing pixels go side by side into picture-diffs/NAME.png
// beside the test (its working folder), and the failure names that file.
class ReferencePicture {
public:
    static constexpr int kChannelTolerance = 3;
    static constexpr int kStrayPixels = 0;

    struct Picture {
        int width = 0, height = 0;
        std::vector<uint8_t> rgb; // rows from the top, three bytes a pixel
        const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    };

    // The whole frame.
    static FramePixels::Box wholeFrame(const engine::OffscreenView& view) {
        const engine::Size size = view.getFrameSize();
        return {0, 0, static_cast<int>(size.width), static_cast<int>(size.height)};
    }
    // The pixels of the watch's dial. The screen host is scaled while its content size is in the window's
    // units, so its own rectangle is that size divided by the scale.
    static FramePixels::Box dialOf(engine::OffscreenView& view, const engine::Node* host) {
        const FramePixels frame(view);
        const engine::Size size = host->getContentSize();
        int x0, y0, x1, y1;
        frame.toPixel(host->convertToWorldSpace({0, 0}), x0, y1);
        frame.toPixel(
            host->convertToWorldSpace({size.width / host->getScaleX(), size.height / host->getScaleY()}), x1,
            y0);
        return {x0, y0, x1, y1};
    }
    static FramePixels::Box unite(const FramePixels::Box& a, const FramePixels::Box& b) {
        return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    }

    // `region` of the last drawn frame, shrunk.
    static Picture capture(const engine::OffscreenView& view, FramePixels::Box region, int shrink) {
        const FramePixels::Box frame = wholeFrame(view);
        region = {std::max(region.x0, frame.x0), std::max(region.y0, frame.y0), std::min(region.x1, frame.x1),
                  std::min(region.y1, frame.y1)};
        const std::vector<uint8_t> rgba = view.readPixels();
        Picture picture;
        picture.width = std::max(0, (region.x1 - region.x0) / shrink);
        picture.height = std::max(0, (region.y1 - region.y0) / shrink);
        picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < shrink; ++dy)
                        for (int dx = 0; dx < shrink; ++dx) {
                            const size_t px = static_cast<size_t>(region.x0 + x * shrink + dx);
                            const size_t py = static_cast<size_t>(region.y0 + y * shrink + dy);
                            sum += rgba[(py * frame.x1 + px) * 4 + c];
                        }
                    picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3 + c] =
                        static_cast<uint8_t>((sum + shrink * shrink / 2) / (shrink * shrink));
                }
        return picture;
    }

    static std::filesystem::path referencePath(const std::string& name) {
        return std::filesystem::path(sourceDir()) / "tests/game/pictures/reference" / (name + ".png");
    }
    static std::filesystem::path diffPath(const std::string& name) {
        return std::filesystem::absolute("picture-diffs") / (name + ".png");
    }
    static bool remaking() {
        const char* remake = std::getenv("ROVIX_REMAKE_PICTURES");
        return remake && *remake && std::string(remake) != "0";
    }

    // Draws nothing itself: compares what the view drew last.
    static testing::AssertionResult matches(const engine::OffscreenView& view, const std::string& name,
                                            const FramePixels::Box& region, int shrink = 2) {
        const Picture drawn = capture(view, region, shrink);
        if (drawn.width == 0 || drawn.height == 0)
            return testing::AssertionFailure() << name << ": the region is outside the frame";
        const std::filesystem::path reference = referencePath(name);
        if (remaking()) {
            std::filesystem::create_directories(reference.parent_path());
            if (!write(reference, drawn))
                return testing::AssertionFailure() << "cannot write " << reference;
            return testing::AssertionSuccess();
        }
        Picture wanted;
        if (!read(reference, wanted)) {
            writeDiff(name, drawn, drawn, {});
            return testing::AssertionFailure()
                   << "no reference picture " << reference
                   << " (scripts/remake-pictures makes it); drawn: " << diffPath(name);
        }
        if (wanted.width != drawn.width || wanted.height != drawn.height) {
            writeDiff(name, drawn, drawn, {});
            return testing::AssertionFailure()
                   << name << ": drawn " << drawn.width << "x" << drawn.height << ", the reference is "
                   << wanted.width << "x" << wanted.height << "; drawn: " << diffPath(name);
        }
        std::vector<bool> differs(static_cast<size_t>(drawn.width) * drawn.height);
        int count = 0, worst = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x) {
                int d = 0;
                for (int c = 0; c < 3; ++c)
                    d = std::max(d, std::abs(drawn.at(x, y)[c] - wanted.at(x, y)[c]));
                worst = std::max(worst, d);
                if (d > kChannelTolerance) {
                    differs[static_cast<size_t>(y) * drawn.width + x] = true;
                    if (count++ == 0)
                        firstX = x, firstY = y;
                }
            }
        if (count <= kStrayPixels) {
            std::error_code ignored;
            std::filesystem::remove(diffPath(name), ignored); // left by an earlier failure
            return testing::AssertionSuccess();
        }
        writeDiff(name, wanted, drawn, differs);
        return testing::AssertionFailure()
               << name << ": " << count << " of " << drawn.width * drawn.height
               << " pixels differ from the reference by more than " << kChannelTolerance
               << " (the most: " << worst << ", the first at " << firstX * shrink + region.x0 << ","
               << firstY * shrink + region.y0
               << " of the frame); reference | drawn | differences: " << diffPath(name);
    }

private:
    static bool write(const std::filesystem::path& path, const Picture& picture) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(picture.width);
        image.height = static_cast<png_uint_32>(picture.height);
        image.format = PNG_FORMAT_RGB;
        return png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
    }
    static bool read(const std::filesystem::path& path, Picture& picture) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            return false;
        image.format = PNG_FORMAT_RGB;
        picture.width = static_cast<int>(image.width);
        picture.height = static_cast<int>(image.height);
        picture.rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
            png_image_free(&image);
            return false;
        }
        return true;
    }
    // The reference, the drawn picture, and the drawn one dimmed with its differing pixels in magenta.
    static void writeDiff(const std::string& name, const Picture& wanted, const Picture& drawn,
                          const std::vector<bool>& differs) {
        Picture sheet;
        sheet.width = wanted.width + drawn.width * 2;
        sheet.height = std::max(wanted.height, drawn.height);
        sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 0);
        auto put = [&sheet](int x, int y, const uint8_t* rgb) {
            std::copy(rgb, rgb + 3, &sheet.rgb[(static_cast<size_t>(y) * sheet.width + x) * 3]);
        };
        for (int y = 0; y < wanted.height; ++y)
            for (int x = 0; x < wanted.width; ++x)
                put(x, y, wanted.at(x, y));
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x) {
                put(wanted.width + x, y, drawn.at(x, y));
                const uint8_t* p = drawn.at(x, y);
                const uint8_t grey = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 9);
                const uint8_t dimmed[3] = {grey, grey, grey};
                const uint8_t magenta[3] = {255, 0, 255};
                const bool off = !differs.empty() && differs[static_cast<size_t>(y) * drawn.width + x];
                put(wanted.width + drawn.width + x, y, off ? magenta : dimmed);
            }
        std::filesystem::create_directories(diffPath(name).parent_path());
        write(diffPath(name), sheet);
    }
};

} // namespace rovix::test
