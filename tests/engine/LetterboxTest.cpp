#include "engine/Letterbox.h"

#include <gtest/gtest.h>

using engine::Letterbox;
using engine::Rect;
using engine::Size;
using engine::Vec2;

TEST(Letterbox, ViewportKeepsTheDesignAspectInsideAnyOutput) {
    const struct {
        const char* name;
        Size output;
        Letterbox::PixelRect viewport;
    } cases[] = {
        {"same aspect", Size(1280, 720), {0, 0, 1280, 720}},
        {"wider: bars left and right", Size(1000, 400), {144, 0, 711, 400}},
        {"taller: bars above and below", Size(800, 800), {0, 175, 800, 450}},
        {"hidpi", Size(3840, 2160), {0, 0, 3840, 2160}},
        {"minimised", Size(0, 0), {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Letterbox box = Letterbox::keepAspect(Size(1920, 1080), c.output);
        EXPECT_EQ(box.getViewport(), c.viewport);
    }
    EXPECT_EQ(Letterbox::exactFit(Size(1920, 1080), Size(1000, 400)).getViewport(),
              (Letterbox::PixelRect{0, 0, 1000, 400}));
}

TEST(Letterbox, DesignRectanglesMapToWholePixelsWithoutGaps) {
    const Letterbox box = Letterbox::keepAspect(Size(1920, 1080), Size(1000, 400)); // 711 px wide from x 144
    EXPECT_EQ(box.toPixels(Rect(0, 0, 1920, 1080)), (Letterbox::PixelRect{144, 0, 711, 400}));
    // Two rectangles that touch in design units touch on screen.
    const auto left = box.toPixels(Rect(0, 0, 333, 100));
    const auto right = box.toPixels(Rect(333, 0, 333, 100));
    EXPECT_EQ(left.x + left.w, right.x);
    // y is flipped: the bottom of the design is the bottom row of the viewport.
    EXPECT_EQ(box.toPixels(Rect(0, 0, 1920, 540)).y, 200);
    // Half a unit off the grid, a picture still covers the whole output, not a column and a row beside it.
    const Letterbox exact = Letterbox::exactFit(Size(1920, 1080), Size(1920, 1080));
    EXPECT_EQ(exact.toPixels(Rect(0.5f, 0.5f, 1920, 1080)), (Letterbox::PixelRect{0, 0, 1920, 1080}));
    EXPECT_EQ(exact.toPixels(Rect(10.5f, 20.5f, 3, 3)), (Letterbox::PixelRect{10, 1057, 3, 3}));
    // Absurd coordinates stay in range.
    const auto far = box.toPixels(Rect(-1e30f, 0, 2e30f, 1));
    EXPECT_LT(far.x, 0);
    EXPECT_GT(far.w, 0);
}

TEST(Letterbox, PixelsMapBackToDesignAndBarsAreOutside) {
    const Letterbox box = Letterbox::keepAspect(Size(1920, 1080), Size(1000, 400));
    Vec2 design;
    ASSERT_TRUE(box.toDesign(Vec2(144, 0), design));
    EXPECT_FLOAT_EQ(design.x, 0);
    EXPECT_FLOAT_EQ(design.y, 1080);
    ASSERT_TRUE(box.toDesign(Vec2(144 + 355.5f, 200), design));
    EXPECT_NEAR(design.x, 960, 0.01);
    EXPECT_NEAR(design.y, 540, 0.01);
    EXPECT_FALSE(box.toDesign(Vec2(100, 200), design)) << "left bar";
    EXPECT_FALSE(box.toDesign(Vec2(144 + 711, 200), design)) << "right bar";
    EXPECT_FALSE(box.toDesign(Vec2(500, 400), design)) << "below the output";
}
