/*
 * Draws flat rectangles into an in-memory view and checks the outcome through its three ways out:
 * single pixels, a PNG file and the raw RGBA buffer. Design coordinates start at the bottom left
 * and count upwards, while pixel rows count from the top, so each expected position has to be
 * converted. The other tests cover the answer of render, which tells whether anything was drawn,
 * and a screenshot whose path cannot be written.
 */
#include "engine/sdl/OffscreenView.h"

#include "RenderTestUtil.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

DrawCommand solid(const Rect& target, Color4B color) {
    DrawCommand command;
    command.target = target;
    command.color = color;
    return command;
}

class OffscreenViewTest : public rovix::test::EngineTest {};

} // namespace

TEST_F(OffscreenViewTest, DrawsWithoutADisplayAndSavesPng) {
    // Nothing of a display may be needed.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    // The view is made only after the variables are gone, so its setup has to work without them.
    OffscreenView view(100, 50);
    EXPECT_EQ(view.getFrameSize(), Size(100, 50));
    // Exact fit: a 200x200 design is squeezed onto 100x50.
    view.setDesignResolutionSize(200, 200);
    ASSERT_TRUE(view.render({solid(Rect(0, 0, 200, 200), Color4B{0, 0, 255, 255}),
                             solid(Rect(100, 0, 100, 100), Color4B{255, 0, 0, 255})}));
    // Across, 200 units become 100 pixels, and up, 200 become 50. The red square, 100 to 200
    // across and 0 to 100 up, thus fills columns 50 to 99 and rows 25 to 49. The three reads sit
    // on both sides of its left and top edges.
    EXPECT_EQ(view.readPixel(49, 30), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(view.readPixel(50, 25), (Color4B{255, 0, 0, 255})) << "bottom right quarter";
    EXPECT_EQ(view.readPixel(50, 24), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(view.readPixel(100, 0), (Color4B{0, 0, 0, 0})) << "outside the frame";

    const std::string dir = rovix::test::makeTempDir("rovix-offscreen");
    ASSERT_TRUE(view.saveScreenshot(dir + "/shot.png"));
    rovix::test::SurfacePtr png = rovix::test::loadImage(dir + "/shot.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->w, 100);
    EXPECT_EQ(png->h, 50);
    EXPECT_EQ(rovix::test::pixelAt(png.get(), 60, 40), (Color4B{255, 0, 0, 255}));

    const std::vector<uint8_t> rgba = view.readPixels();
    ASSERT_EQ(rgba.size(), 100u * 50 * 4);
    // Rows are packed without padding, top row first, at four bytes a pixel. Column 60 of row 40
    // starts at byte (4000 + 60) * 4 = 16240, the same pixel checked in the PNG.
    const size_t at = (40 * 100 + 60) * 4;
    EXPECT_EQ((std::vector<uint8_t>(rgba.begin() + at, rgba.begin() + at + 4)),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    fs::remove_all(dir);
}

TEST_F(OffscreenViewTest, RenderReportsWhetherItDrew) {
    OffscreenView view(8, 8);
    view.setDesignResolutionSize(8, 8);
    const DrawList list{solid(Rect(0, 0, 8, 8), Color4B{1, 2, 3, 255})};
    EXPECT_TRUE(view.render(list));
    // An equal list with nothing invalidated is skipped, and false tells the caller so.
    EXPECT_FALSE(view.render(list));
    view.invalidate();
    EXPECT_TRUE(view.render(list));
    std::vector<InputEvent> events;
    view.pollEvents(events);
    EXPECT_TRUE(events.empty());
}

TEST_F(OffscreenViewTest, AScreenshotThatCannotBeWrittenIsFalseWithOneLogLine) {
    OffscreenView view(8, 8);
    // Capturing starts after the view exists, so the line count covers only what saveScreenshot
    // writes.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(view.saveScreenshot("/nonexistent-folder/shot.png"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("/nonexistent-folder/shot.png"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}
