/*
 * Writes pictures with GifWriter or GifRecorder into a temporary folder, reads the files back and
 * compares pixels, delays and stored rectangles with what went in. Pictures are built from indices
 * into a fixed set of 256 colours, so a frame can hold them without loss and a single differing
 * pixel counts as an error. The exception is the gradient test, which has more colours than one
 * palette holds and so allows a tolerance. Two tests also read the file with SDL_image, so that
 * the result does not rest on giflib's view alone. A file must be closed, or the recorder
 * finished, before it is read.
 */
#include "GifWriter.h"
#include "GifFile.h"
#include "GifRecorder.h"

#include "TestPaths.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using rovix::desktop::GifRecorder;
using rovix::desktop::GifWriter;
using rovix::test::GifFile;
using rovix::test::readGif;
namespace fs = std::filesystem;

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// One of 256 colours far apart, greys among them.
void colourOf(uint8_t index, uint8_t& r, uint8_t& g, uint8_t& b) {
    // Red is the index itself, so no two indices share a colour. The other two follow from it:
    // index 200 is not a multiple of 3, so green is 55, and blue is 1400 modulo 256, which is 120.
    r = index;
    g = index % 3 == 0 ? index : static_cast<uint8_t>(255 - index);
    b = static_cast<uint8_t>(index * 7);
}

// A picture of at most 256 colours, which a frame holds exactly.
std::vector<uint8_t> pictureOf(int width, int height, const std::function<uint8_t(int x, int y)>& indexAt) {
    // The indices are asked for row by row from the top, left to right, so a callback that draws
    // random numbers gives the same picture for the same seed.
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            colourOf(indexAt(x, y), p[0], p[1], p[2]);
            p[3] = 255;
        }
    return rgba;
}

// Every pixel of a frame giflib decoded against the picture that was written.
int mismatches(const GifFile& gif, std::size_t frame, const std::vector<uint8_t>& rgba) {
    // Counts pixels, not primaries: a pixel wrong in all three still adds one. The written picture
    // is indexed by the decoded width, so it must have the size of the GIF. Alpha is not compared.
    int wrong = 0;
    for (int y = 0; y < gif.height; ++y)
        for (int x = 0; x < gif.width; ++x) {
            const uint8_t* got = gif.pixel(frame, x, y);
            const uint8_t* want = &rgba[(static_cast<std::size_t>(y) * gif.width + x) * 4];
            wrong += got[0] != want[0] || got[1] != want[1] || got[2] != want[2];
        }
    return wrong;
}

// The same for a frame another reader (SDL_image) decoded.
int mismatches(SDL_Surface* frame, const std::vector<uint8_t>& rgba, int width) {
    // RGBA32 puts the bytes in memory as red, green, blue, alpha on either byte order, which
    // matches the layout of the written pictures.
    SDL_Surface* decoded = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0);
    int wrong = 0;
    for (int y = 0; y < decoded->h; ++y)
        for (int x = 0; x < decoded->w; ++x) {
            // Rows of a surface are pitch bytes apart, which may be more than four bytes per
            // pixel, while the written picture has no padding.
            const uint8_t* got = static_cast<const uint8_t*>(decoded->pixels) + y * decoded->pitch + x * 4;
            const uint8_t* want = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            wrong += got[0] != want[0] || got[1] != want[1] || got[2] != want[2];
        }
    SDL_FreeSurface(decoded);
    return wrong;
}

// Each test gets its own folder, which is removed afterwards whether the test passed or not.
class GifTest : public ::testing::Test {
protected:
    void SetUp() override { _dir = rovix::test::makeTempDir("rovix-gif"); }
    void TearDown() override { fs::remove_all(_dir); }
    std::string path(const std::string& name) const { return _dir + "/" + name; }

    std::string _dir;
};

} // namespace

TEST_F(GifTest, FramesDecodeExactlyWithTheirDelays) {
    constexpr int w = 90, h = 50;
    // Stripes, a gradient over 252 colours, and noise that fills the LZW table many times over.
    std::mt19937 random(7);
    // The stripes are 10 pixels wide and their index wraps at 256: the last one, from x = 80, is 8
    // * 40 = 320, stored as 64. That still leaves nine different colours.
    const std::vector<std::vector<uint8_t>> pictures = {
        pictureOf(w, h, [](int x, int) { return static_cast<uint8_t>(x / 10 * 40); }),
        pictureOf(w, h, [](int x, int y) { return static_cast<uint8_t>((y * w + x) % 252); }),
        pictureOf(w, h, [&random](int, int) { return static_cast<uint8_t>(random() % 252); }),
    };
    GifWriter gif;
    ASSERT_TRUE(gif.open(path("a.gif"), w, h));
    // The delays differ, 10, 20 and 30 centiseconds, so a delay attached to the wrong frame shows
    // up.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        ASSERT_TRUE(gif.addFrame(pictures[i].data(), static_cast<int>(10 * (i + 1))));
    ASSERT_TRUE(gif.close());

    const GifFile decoded = readGif(path("a.gif"));
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.width, w);
    EXPECT_EQ(decoded.height, h);
    EXPECT_TRUE(decoded.loops);
    ASSERT_EQ(decoded.frames.size(), pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded.frames[i].delayCentiseconds, static_cast<int>(10 * (i + 1)));
        EXPECT_EQ(mismatches(decoded, i, pictures[i]), 0);
    }

    // Another reader sees the same.
    IMG_Animation* animation = IMG_LoadAnimation(path("a.gif").c_str());
    ASSERT_NE(animation, nullptr) << IMG_GetError();
    ASSERT_EQ(animation->count, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // GIF delays are hundredths of a second and SDL_image reports milliseconds, so 10 becomes
        // 100.
        EXPECT_EQ(animation->delays[i], 100 * (i + 1)) << "milliseconds";
        EXPECT_EQ(mismatches(animation->frames[i], pictures[static_cast<std::size_t>(i)], w), 0);
    }
    IMG_FreeAnimation(animation);
}

TEST_F(GifTest, AFrameStoresOnlyTheRectangleThatChanged) {
    const int w = 64, h = 48;
    const auto plain = pictureOf(w, h, [](int, int) { return static_cast<uint8_t>(7); });
    // A small square moved in, then a single corner pixel changed, then the square gone again.
    const auto square = pictureOf(w, h, [](int x, int y) {
        return static_cast<uint8_t>(x >= 10 && x < 20 && y >= 30 && y < 35 ? 200 : 7);
    });
    // The first three bytes are the top left pixel, so this differs from the square's picture at
    // 0,0 alone.
    auto corner = square;
    colourOf(100, corner[0], corner[1], corner[2]);
    // The same picture again (the recorder merges those, a writer's caller may not): only its delay is new.
    const auto& samePlain = plain;
    GifWriter gif;
    ASSERT_TRUE(gif.open(path("moves.gif"), w, h));
    const std::vector<uint8_t>* shown[] = {&plain, &square, &corner, &plain, &samePlain};
    for (const auto* picture : shown)
        ASSERT_TRUE(gif.addFrame(picture->data(), 10));
    ASSERT_TRUE(gif.close());

    const GifFile decoded = readGif(path("moves.gif"));
    ASSERT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.frames.size(), 5u);
    // The rectangle is the bounding box of the changed pixels. Going back to the plain picture
    // changes both the corner at 0,0 and the square that ends at 19,34, hence 20 by 35. A repeated
    // picture changes nothing, yet its frame still stores one pixel to carry the delay.
    const struct {
        int left, top, width, height;
    } stored[] = {{0, 0, w, h}, {10, 30, 10, 5}, {0, 0, 1, 1}, {0, 0, 20, 35}, {0, 0, 1, 1}};
    for (std::size_t i = 0; i < decoded.frames.size(); ++i) {
        SCOPED_TRACE(i);
        const GifFile::Frame& frame = decoded.frames[i];
        EXPECT_EQ(frame.left, stored[i].left);
        EXPECT_EQ(frame.top, stored[i].top);
        EXPECT_EQ(frame.storedWidth, stored[i].width);
        EXPECT_EQ(frame.storedHeight, stored[i].height);
        EXPECT_EQ(mismatches(decoded, i, *shown[i]), 0)
            << "drawn over the frame before, it shows the picture";
    }

    // Another reader composes the frames the same way.
    IMG_Animation* animation = IMG_LoadAnimation(path("moves.gif").c_str());
    ASSERT_NE(animation, nullptr) << IMG_GetError();
    ASSERT_EQ(animation->count, 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mismatches(animation->frames[i], *shown[i], w), 0) << i;
    IMG_FreeAnimation(animation);
}

TEST_F(GifTest, AFrameOfManyColoursComesBackCloseAndItsGreysStayGrey) {
    // Gradients of about 6000 colours, as the watch's shaded body and its antialiased edges have, and a band
    // of dark greys (a fixed palette of a few levels per primary once turned those purple).
    const int w = 96, h = 64;
    // Filling with 255 makes the picture opaque; the loop below sets only the three primaries.
    std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            if (y < 16) {
                // Rows 0 to 15 are the greys, running from 30 at the left edge to 77 at the right.
                p[0] = p[1] = p[2] = static_cast<uint8_t>(30 + x / 2);
            } else {
                p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
                p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
                p[2] = static_cast<uint8_t>(160 + (x + y) % 40);
            }
        }
    GifWriter gif;
    ASSERT_TRUE(gif.open(path("many.gif"), w, h));
    ASSERT_TRUE(gif.addFrame(rgba.data(), 10));
    ASSERT_TRUE(gif.close());

    const GifFile decoded = readGif(path("many.gif"));
    ASSERT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.frames.size(), 1u);
    double error = 0;
    int worstTint = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* got = decoded.pixel(0, x, y);
            const uint8_t* want = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // The error is summed over all primaries and averaged below, whereas the tint is the
            // worst single case: a few purple pixels would vanish in a mean.
            for (int c = 0; c < 3; ++c)
                error += std::abs(got[c] - want[c]);
            if (y < 16)
                worstTint = std::max({worstTint, std::abs(got[0] - got[1]), std::abs(got[1] - got[2])});
        }
    EXPECT_LE(error / (w * h * 3), 6.0) << "the mean distance of a primary from its colour";
    EXPECT_LE(worstTint, 4) << "a grey comes back grey";
}

TEST_F(GifTest, AFileThatCannotBeMadeFailsWithoutACrash) {
    GifWriter gif;
    EXPECT_FALSE(gif.open(path("missing/folder/a.gif"), 10, 10));
    // After a failed open there is no file to write to, so the call must report failure before it
    // reads the null picture.
    EXPECT_FALSE(gif.addFrame(nullptr, 10));
    EXPECT_FALSE(gif.open(path("b.gif"), 0, 10));
}

TEST_F(GifTest, AWriteThatFailsFailsTheRecording) {
    // A device that is always full: the header still fits in the file's buffer, the frames do not.
    GifWriter gif;
    ASSERT_TRUE(gif.open("/dev/full", 64, 64));
    std::mt19937 random(3);
    // Noise hardly compresses, so its frame outgrows the buffer and forces a real write, which the
    // device refuses.
    const auto noise =
        pictureOf(64, 64, [&random](int, int) { return static_cast<uint8_t>(random() % 252); });
    bool frameFailed = false;
    for (int i = 0; i < 20 && !frameFailed; ++i)
        frameFailed = !gif.addFrame(noise.data(), 10);
    EXPECT_TRUE(frameFailed);
    // Closing has to repeat the failure, so that a caller who looks only at the last result still
    // learns that the file is incomplete.
    EXPECT_FALSE(gif.close());
}

TEST_F(GifTest, TheRecorderShrinksFramesAndMergesStillOnes) {
    GifRecorder recorder;
    ASSERT_TRUE(recorder.start(path("run.gif"), 1280, 720));
    // 1280 by 720 is halved to fit a width of 640.
    EXPECT_EQ(recorder.pictureWidth(), 640);
    EXPECT_EQ(recorder.pictureHeight(), 360);
    // Despite its name, the left half is 210,210,190 and the right half black. The edge at 640 is
    // even, so halving puts it at 320 without mixing the two colours.
    const auto red = pictureOf(1280, 720, [](int x, int) { return static_cast<uint8_t>(x < 640 ? 210 : 0); });
    const auto blue = pictureOf(1280, 720, [](int, int) { return static_cast<uint8_t>(5); });
    for (const auto* frame : {&red, &red, &red, &blue})
        recorder.addFrame(*frame);
    ASSERT_TRUE(recorder.finish());

    const GifFile decoded = readGif(path("run.gif"));
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.width, 640);
    EXPECT_EQ(decoded.height, 360);
    ASSERT_EQ(decoded.frames.size(), 2u) << "three equal pictures are one picture shown three times as long";
    EXPECT_EQ(decoded.frames[0].delayCentiseconds, 30);
    EXPECT_EQ(decoded.frames[1].delayCentiseconds, 10);
    Rgb expected{};
    colourOf(210, expected.r, expected.g, expected.b);
    // Points 100 and 500 lie well to either side of the edge at 320 in the shrunken picture.
    const uint8_t* left = decoded.pixel(0, 100, 100);
    EXPECT_EQ(left[0], expected.r);
    EXPECT_EQ(left[1], expected.g);
    EXPECT_EQ(left[2], expected.b);
    const uint8_t* right = decoded.pixel(0, 500, 100);
    EXPECT_EQ(right[0] + right[1] + right[2], 0);
}
