/*
 * Checks how a bar-type progress timer cuts a sprite to its percentage, first as plain fractions
 * and then as pixels. The fraction table needs no view. The pixel tests turn the bar into a draw
 * list with drawTree, render it offscreen and compare it with the grid picture's known colours or
 * with the uncut sprite. The grid gives each texel its own colour, so a cut at the wrong place or
 * a turned picture shows up as a wrong value.
 */
#include "engine/ProgressTimer.h"

#include "RenderTestUtil.h"
#include "engine/sdl/OffscreenView.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ProgressTimerTest : public rovix::test::EngineTest {};

// A 10x4 picture whose red channel is its column and green channel its row.
Texture2D* gridTexture() {
    // Red runs from 10 to 190 and green from 10 to 160, so no channel overflows its byte and no
    // texel is plain black, the colour of undrawn pixels.
    rovix::test::SurfacePtr pixels = rovix::test::makeSurface(10, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            rovix::test::setPixel(
                pixels.get(), x, y,
                Color4B{static_cast<uint8_t>(20 * x + 10), static_cast<uint8_t>(50 * y + 10), 0, 255});
    return Texture2D::createWithSurface(pixels.get());
}

} // namespace

TEST_F(ProgressTimerTest, BarShowsThePartTheMidpointAndRateSay) {
    // An axis with rate 1 shows the percentage as its extent, and the midpoint shares out the
    // hidden rest. With midpoint 1 and 30 %, 0.7 is hidden before the bar, giving 0.7 to 1; with
    // midpoint 0.5 and 50 %, 0.25 is hidden on either side. An axis with rate 0 stays whole.
    const struct {
        const char* name;
        Vec2 midpoint;
        Vec2 rate;
        float percentage;
        Vec2 min, max;
    } cases[] = {
        {"grows from the left", Vec2(0, 0.5f), Vec2(1, 0), 30, Vec2(0, 0), Vec2(0.3f, 1)},
        {"grows from the right", Vec2(1, 0.5f), Vec2(1, 0), 30, Vec2(0.7f, 0), Vec2(1, 1)},
        {"grows from the bottom", Vec2(0.5f, 0), Vec2(0, 1), 25, Vec2(0, 0), Vec2(1, 0.25f)},
        {"grows from the centre", Vec2(0.5f, 0.5f), Vec2(1, 0), 50, Vec2(0.25f, 0), Vec2(0.75f, 1)},
        {"full", Vec2(0, 0), Vec2(1, 0), 100, Vec2(0, 0), Vec2(1, 1)},
        {"clamped above", Vec2(0, 0), Vec2(1, 0), 250, Vec2(0, 0), Vec2(1, 1)},
        {"empty", Vec2(0, 0), Vec2(1, 0), 0, Vec2(0, 0), Vec2(0, 1)},
        {"clamped below", Vec2(0, 0), Vec2(1, 0), -5, Vec2(0, 0), Vec2(0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(gridTexture()));
        bar->setType(ProgressTimer::Type::BAR);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        Vec2 min, max;
        bar->visibleFraction(min, max);
        // The fractions are float results, so they are compared with a small tolerance and not for
        // equality.
        EXPECT_NEAR(min.x, c.min.x, 1e-5);
        EXPECT_NEAR(min.y, c.min.y, 1e-5);
        EXPECT_NEAR(max.x, c.max.x, 1e-5);
        EXPECT_NEAR(max.y, c.max.y, 1e-5);
        // The stored percentage itself must be clamped, not just the fraction worked out from it:
        // 250 may not be read back.
        EXPECT_TRUE(bar->getPercentage() >= 0 && bar->getPercentage() <= 100);
    }
}

TEST_F(ProgressTimerTest, DrawsOnlyTheShownPixels) {
    OffscreenView view(10, 4);
    // One design unit is one pixel here, so pixel columns are also picture columns. 40 % of 10
    // leaves columns 0 to 3.
    view.setDesignResolutionSize(10, 4);
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(gridTexture()));
    EXPECT_EQ(bar->getContentSize(), Size(10, 4));
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(40);
    ASSERT_TRUE(view.render(rovix::test::drawTree(*bar)));
    EXPECT_EQ(view.readPixel(0, 0), (Color4B{10, 10, 0, 255}));
    // Last shown column and bottom row: red 20 * 3 + 10 = 70, green 50 * 3 + 10 = 160.
    EXPECT_EQ(view.readPixel(3, 3), (Color4B{70, 160, 0, 255}));
    EXPECT_EQ(view.readPixel(4, 0), (Color4B{0, 0, 0, 255})) << "past 40 % nothing is drawn";

    // An empty bar must add no command at all, not one of zero width.
    bar->setPercentage(0);
    EXPECT_TRUE(rovix::test::drawTree(*bar).empty());
}

// A frame stored turned, mirrored: the bar still cuts the upright picture from its left.
TEST_F(ProgressTimerTest, CutsRotatedAndFlippedFramesUpright) {
    Texture2D* texture = gridTexture();
    // Upright 4 wide and 10 high, stored turned clockwise as the whole 10x4 texture.
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(0, 0, 4, 10), true, Vec2(), Size(4, 10));
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "not flipped");
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        // Mirroring turns the picture, not the direction of the bar. The shown half stays on the
        // left, but has to come from the other end of the stored picture.
        sprite->setFlippedX(flipped);
        ProgressTimer* bar = ProgressTimer::create(sprite);
        bar->setAnchorPoint(Vec2(0, 0));
        bar->setMidpoint(Vec2(0, 0));
        bar->setBarChangeRate(Vec2(1, 0));
        bar->setPercentage(50);
        DrawCommand whole;
        // The identity transform puts the whole sprite at the design origin, where the bar's
        // corner anchor puts the bar too. Without that the two views could not be compared pixel
        // by pixel.
        ASSERT_TRUE(sprite->makeDrawCommand(Transform{}, 255, whole));
        const DrawList list = rovix::test::drawTree(*bar);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].target, Rect(0, 0, 2, 10));

        // Drawn both ways, the bar's pixels are the whole sprite's left half.
        OffscreenView full(4, 10), cut(4, 10);
        full.setDesignResolutionSize(4, 10);
        cut.setDesignResolutionSize(4, 10);
        ASSERT_TRUE(full.render({whole}));
        ASSERT_TRUE(cut.render(list));
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Half of 4 columns is 2, so columns 2 and 3 must keep the opaque black of the
                // cleared view.
                const Color4B expected = x < 2 ? full.readPixel(x, y) : Color4B{0, 0, 0, 255};
                EXPECT_EQ(cut.readPixel(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST_F(ProgressTimerTest, WithoutASpriteDrawsNothing) {
    ProgressTimer* bar = ProgressTimer::create(nullptr);
    // Even at 100 % there is nothing to cut, so the list stays empty.
    bar->setPercentage(100);
    EXPECT_TRUE(rovix::test::drawTree(*bar).empty());
}
