/*
 * Checks that loading a PNG as a texture gives exact pixels in one fixed format, and that a
 * damaged file fails with null. Small images of three colour types are written to a temporary
 * directory, joined by sprite sheets from a corpus if one is available. Every file is then loaded
 * twice, once as a texture and once through the test helper's loader, and the two surfaces are
 * compared pixel by pixel.
 */
#include "engine/sdl/Texture2D.h"

#include "EngineFixture.h"
#include "RenderTestUtil.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Texture2DTest : public rovix::test::EngineTest {
protected:
    void SetUp() override { _dir = rovix::test::makeTempDir("rovix-texture2d"); }
    // The base class tears down first, so the files still exist while it does; the directory goes
    // last.
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(_dir);
    }
    std::string path(const std::string& name) const { return _dir + "/" + name; }

    std::string _dir;
};

// Every pixel of two 32-bit surfaces, as colours.
void expectSamePixels(const SDL_Surface* actual, const SDL_Surface* expected) {
    // A size mismatch has to stop here, because the loops would read outside the smaller surface.
    // ASSERT leaves only this function, so the caller goes on to its next file.
    ASSERT_EQ(actual->w, expected->w);
    ASSERT_EQ(actual->h, expected->h);
    // Differing pixels are counted and checked once, so a bad image gives one failure instead of
    // thousands.
    int differing = 0;
    for (int y = 0; y < actual->h; ++y)
        for (int x = 0; x < actual->w; ++x) {
            const Color4B a = rovix::test::pixelAt(actual, x, y);
            const Color4B e = rovix::test::pixelAt(expected, x, y);
            differing += a.r != e.r || a.g != e.g || a.b != e.b || a.a != e.a;
        }
    EXPECT_EQ(differing, 0);
}

} // namespace

// PNG files are read by libpng straight into the texture's format; the pixels must be the ones SDL_image
// gives after a conversion, whatever the file's colour type.
TEST_F(Texture2DTest, PngFilesGiveTheSamePixelsAsTheGeneralLoader) {
    std::vector<std::string> files;
    {
        // Every pixel differs from its neighbours, which exposes swapped channels or shifted rows.
        // Alpha runs from 0 in the top row to 4 * 63 = 252 in the last, so colours under full
        // transparency are compared too.
        rovix::test::SurfacePtr rgba = rovix::test::makeSurface(7, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                rovix::test::setPixel(rgba.get(), x, y,
                                      Color4B{static_cast<uint8_t>(x * 36), static_cast<uint8_t>(y * 60),
                                              static_cast<uint8_t>(255 - x * 30),
                                              static_cast<uint8_t>(y * 63)});
        IMG_SavePNG(rgba.get(), path("rgba.png").c_str());
        files.push_back(path("rgba.png"));

        // The same picture without alpha, at 7 * 3 = 21 bytes of pixels a row, which is not a
        // multiple of four.
        rovix::test::SurfacePtr rgb(SDL_ConvertSurfaceFormat(rgba.get(), SDL_PIXELFORMAT_RGB24, 0));
        IMG_SavePNG(rgb.get(), path("rgb.png").c_str());
        files.push_back(path("rgb.png"));

        rovix::test::SurfacePtr indexed(SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 8, SDL_PIXELFORMAT_INDEX8));
        const SDL_Color colours[] = {{10, 20, 30, 255}, {200, 100, 50, 255}, {0, 255, 0, 255}};
        SDL_SetPaletteColors(indexed->format->palette, colours, 0, 3);
        // Rows are addressed through the pitch, which may be larger than the width of 4. For
        // example i = 5 is row 1, column 1 and gets palette index 5 % 3 = 2, the green entry.
        for (int i = 0; i < 12; ++i)
            static_cast<uint8_t*>(indexed->pixels)[(i / 4) * indexed->pitch + i % 4] =
                static_cast<uint8_t>(i % 3);
        IMG_SavePNG(indexed.get(), path("indexed.png").c_str());
        files.push_back(path("indexed.png"));
    }
    const std::string corpus = rovix::test::corpusDir();
    // Without a corpus the test still runs on the three generated files. With one, its
    // spritesheets directory must exist, since the iterator throws otherwise.
    if (!corpus.empty())
        for (const auto& entry : fs::recursive_directory_iterator(corpus + "/spritesheets"))
            if (entry.path().extension() == ".png")
                files.push_back(entry.path().string());

    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        Texture2D* texture = Texture2D::createWithImageFile(file);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getSurface()->format->format, SDL_PIXELFORMAT_ARGB8888);
        rovix::test::SurfacePtr expected = rovix::test::loadImage(file);
        ASSERT_NE(expected, nullptr);
        expectSamePixels(texture->getSurface(), expected.get());
    }
}

TEST_F(Texture2DTest, AFileThatIsNoPictureIsNullWithOneLogLine) {
    // The text begins with a valid PNG signature, so the failure comes after the file has been
    // recognised as PNG. The temporary stream closes at the end of the statement, so the bytes are
    // on disk before the load.
    std::ofstream(path("broken.png")) << "\x89PNG\r\n\x1a\n but nothing more";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Texture2D::createWithImageFile(path("broken.png")), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}
