/*
 * Checks the pair of roadside pictures beside the road: where they hang, how fast their frames
 * alternate at a given speed, what a style with missing pictures shows, and which speed the
 * fixed-style variant takes. The fixture provides pictures of known sizes and an empty road node;
 * the tests add pairs to that road and step frames so that the animation runs. The last two tests
 * cover the segment index, first the parser on JSON text, then the effect of index files that are
 * written between calls.
 */
#include "run/UI_SideLine.h"

#include "EngineFixture.h"
#include "SideLinePictures.h"
#include "TestResources.h"

#include "app/GameApp.h"
#include "run/Config.h"
#include "run/UI_SideLineClearance.h"

#include "engine/Animation.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

using engine::Node;
using engine::Sprite;

namespace {

// The three come to 2004, 764 and 440, so the outer corners are expected at x = -440 on the left
// and x = 2444 on the right.
constexpr float kRoadWidth = 501 * 4;
constexpr float kScreenHeight = 191 * 4;
constexpr float kOffset = 110 * 4;

// Roadside pictures of sizes of the test's own: style 1 has both frames, style 3 only its first, style 5
// none.
class UI_SideLineTest : public rovix::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        resources.addPicture(UI_SideLine::framePath(1, 0), 300, 700);
        resources.addPicture(UI_SideLine::framePath(1, 1), 300, 700);
        // Its size differs from style 1, so the content size alone tells which picture was loaded.
        resources.addPicture(UI_SideLine::framePath(3, 0), 280, 650);
        engine::FileUtils::getInstance()->setResourceRoot(resources.root());
        road = Node::create();
        // The road is 3264 high, far more than kScreenHeight, so lines found at y = 764 must hang
        // from the height passed in and not from the road's own.
        road->setContentSize({kRoadWidth, 816 * 4});
        scene->addChild(road);
    }
    void TearDown() override {
        // The configuration is a global that outlives the fixture. Left in place, it would give a
        // later test the speed of this one where that test counts on none. The pointer is cleared
        // before the release, so it never refers to an object already let go.
        if (g_config)
            std::exchange(g_config, nullptr)->release();
        EngineFixture::TearDown();
    }
    static int shownFrame(const Sprite* line, int style) {
        return rovix::test::shownSideLineFrame(line, style);
    }
    // Rounds to the nearest frame at 60 a second: 0.1 s gives 6 and 0.9 s gives 54. Without the
    // added half, a product just under a whole number would lose a frame.
    void stepSeconds(float seconds) { stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    rovix::test::TestResources resources;
    Node* road = nullptr;
};

TEST(UI_SideLineDelay, FramesAlternateFasterWithSpeedDownToSevenHundredths) {
    const struct {
        // The points above the floor lie on 1 - speed / 200, so 180 gives 0.1. At 200 that line
        // would reach 0, and the floor of 0.07 holds instead.
        float speed;
        float delay;
    } cases[] = {{0, 1.0f}, {20, 0.9f}, {100, 0.5f}, {180, 0.1f}, {200, 0.07f}, {220, 0.07f}};
    for (const auto& c : cases)
        EXPECT_NEAR(UI_SideLine::frameDelay(c.speed), c.delay, 1e-6) << c.speed;
}

TEST_F(UI_SideLineTest, LinesHangFromTheTopCornersOutsideTheRoadAndMirrorEachOther) {
    const UI_SideLine::Pair lines = UI_SideLine::addTo(road, kScreenHeight, 1, 100);
    ASSERT_NE(lines.left, nullptr);
    ASSERT_NE(lines.right, nullptr);
    EXPECT_EQ(lines.left->getParent(), road);
    EXPECT_EQ(lines.right->getParent(), road);
    EXPECT_EQ(lines.left->getAnchorPoint(), engine::Vec2(0, 1));
    // The anchor is the picture's top left corner, so a picture 300 wide covers x from -440 to
    // -140 and stays clear of the road, which starts at 0. The right line, anchored at its top
    // right, covers 2144 to 2444 beyond the edge at 2004.
    EXPECT_EQ(lines.left->getPosition(), engine::Vec2(-kOffset, kScreenHeight));
    EXPECT_EQ(lines.right->getAnchorPoint(), engine::Vec2(1, 1));
    EXPECT_EQ(lines.right->getPosition(), engine::Vec2(kRoadWidth + kOffset, kScreenHeight));
    EXPECT_FALSE(lines.left->isFlippedX());
    EXPECT_TRUE(lines.right->isFlippedX());
    for (const Sprite* line : {lines.left, lines.right})
        EXPECT_EQ(line->getContentSize(), engine::Size(300, 700));
}

TEST_F(UI_SideLineTest, BothLinesAlternateTheirTwoFramesAtTheDelayOfTheSpeed) {
    const UI_SideLine::Pair lines = UI_SideLine::addTo(road, kScreenHeight, 1, 100); // 0.5 s a frame
    ASSERT_NE(lines.leftAction, nullptr);
    ASSERT_NE(lines.rightAction, nullptr);
    const int expected[] = {0, 1, 0, 1};
    // Drawn at once, before the animation's first step.
    EXPECT_EQ(shownFrame(lines.left, 1), 0);
    EXPECT_EQ(shownFrame(lines.right, 1), 0);
    // This frame starts the animation, and the samples then come 30 frames apart, one delay of 0.5
    // s each. The third sample must be back at frame 0, which shows that the animation repeats.
    stepFrames(1);
    for (int half = 0; half < 4; ++half) {
        SCOPED_TRACE(half);
        EXPECT_EQ(shownFrame(lines.left, 1), expected[half]);
        EXPECT_EQ(shownFrame(lines.right, 1), expected[half]);
        stepSeconds(0.5f);
    }
}

TEST_F(UI_SideLineTest, AStyleShowsItsFramesUpToTheFirstMissingOne) {
    const UI_SideLine::Pair single = UI_SideLine::addTo(road, kScreenHeight, 3, 200);
    EXPECT_EQ(single.left->getContentSize(), engine::Size(280, 650));
    // Ten samples 5 frames apart span 50 frames, nearly twelve delays of 0.07 s, so a switch to
    // the missing second frame would be caught.
    for (int frame = 0; frame < 10; ++frame) {
        stepFrames(5);
        EXPECT_EQ(shownFrame(single.left, 3), 0);
    }
    // With no picture at all both sprites are still made, so callers get a full pair, only without
    // texture or size.
    const UI_SideLine::Pair none = UI_SideLine::addTo(road, kScreenHeight, 5, 200);
    stepFrames(5);
    EXPECT_EQ(none.left->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(none.right->getTexture(), nullptr);
}

TEST_F(UI_SideLineTest, OtherDialScreensShowStyleOneAtTheSpeedTheRunConfigurationHolds) {
    // Has to come before the configuration is created: this pair takes speed 0 and so 1 s a frame.
    // The speed is read when a pair is made, and the 200 set below does not hurry it.
    const UI_SideLine::Pair fresh = UI_SideLine::addFixedStyleTo(road, kScreenHeight); // no configuration: 0
    g_config = Config::allocObject();
    g_config->retain();
    g_config->setCurrentSpeed(200); // a run's final speed
    const UI_SideLine::Pair afterRun = UI_SideLine::addFixedStyleTo(road, kScreenHeight);
    stepFrames(1);
    EXPECT_EQ(shownFrame(fresh.left, 1), 0);
    EXPECT_EQ(shownFrame(afterRun.left, 1), 0);
    // Now 0.1 s in, the second pair is past its first change at 0.07 s and short of the next at
    // 0.14 s, while the first pair still has most of its second to go.
    stepSeconds(0.1f);
    EXPECT_EQ(shownFrame(fresh.left, 1), 0);
    EXPECT_EQ(shownFrame(afterRun.left, 1), 1);
    stepSeconds(0.9f);
    EXPECT_EQ(shownFrame(fresh.left, 1), 1);
}

TEST(UI_SideLineClearanceIndex, ReadsTheSegmentsPartsAndRefusesAnIndexThatDoesNotFitThePicture) {
    std::vector<UI_SideLineClearance::Segment> segments;
    std::string error;
    // The second part ends exactly on the picture's edges (22 + 678 = 700, 0 + 300 = 300), so
    // touching an edge is allowed, and a segment with empty lists is accepted too.
    ASSERT_TRUE(UI_SideLineClearance::parseIndex(
        R"({"width": 300, "height": 700, "segments": [{"box": [0, 0, 20, 30], "parts": [[1, 2, 10, 20],
            [0, 22, 300, 678]], "ink": [[2, 3, 8, 4]]}, {"box": [5, 5, 5, 5], "parts": [], "ink": []}]})",
        300, 700, segments, error))
        << error;
    ASSERT_EQ(segments.size(), 2u);
    ASSERT_EQ(segments[0].parts.size(), 2u);
    EXPECT_EQ(segments[0].parts[0], engine::Rect(1, 2, 10, 20));
    EXPECT_EQ(segments[0].parts[1], engine::Rect(0, 22, 300, 678));
    ASSERT_EQ(segments[0].ink.size(), 1u);
    EXPECT_EQ(segments[0].ink[0], engine::Rect(2, 3, 8, 4));

    // The edge cases miss by one: 699 + 2 = 701 against 700, and 290 + 11 = 301 against 300. In
    // the last case 10 + 2147483647 does not fit a 32-bit int, so a bounds check must not add the
    // two in that type.
    const struct {
        const char* name;
        const char* text;
    } broken[] = {
        {"no JSON", "{\"width\": 300,"},
        {"no segments", R"({"width": 300, "height": 700})"},
        {"another picture's size", R"({"width": 301, "height": 700, "segments": []})"},
        {"a segment without parts",
         R"({"width": 300, "height": 700, "segments": [{"box": [0, 0, 1, 1], "ink": []}]})"},
        {"a segment without ink", R"({"width": 300, "height": 700, "segments": [{"parts": []}]})"},
        {"ink past the bottom",
         R"({"width": 300, "height": 700, "segments": [{"parts": [], "ink": [[0, 699, 1, 2]]}]})"},
        {"a part past the right edge",
         R"({"width": 300, "height": 700, "segments": [{"parts": [[290, 0, 11, 1]]}]})"},
        {"a part above the top",
         R"({"width": 300, "height": 700, "segments": [{"parts": [[0, -1, 1, 1]]}]})"},
        {"an empty part", R"({"width": 300, "height": 700, "segments": [{"parts": [[0, 0, 0, 1]]}]})"},
        {"three numbers", R"({"width": 300, "height": 700, "segments": [{"parts": [[0, 0, 1]]}]})"},
        {"a fraction", R"({"width": 300, "height": 700, "segments": [{"parts": [[0.5, 0, 1, 1]]}]})"},
        {"a huge size",
         R"({"width": 300, "height": 700, "segments": [{"parts": [[10, 0, 2147483647, 1]]}]})"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        // Starts from the two good segments, so a refusal that cleared or partly refilled the list
        // would show in its size.
        std::vector<UI_SideLineClearance::Segment> kept = segments;
        error.clear();
        EXPECT_FALSE(UI_SideLineClearance::parseIndex(c.text, 300, 700, kept, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(kept.size(), 2u) << "a refused index leaves what was read before";
    }
}

// Without a usable segment index a still screen shows its lines as drawn.
TEST_F(UI_SideLineTest, AMissingOrBrokenSegmentIndexLeavesTheLinesAsDrawn) {
    // Counts over the whole road, where pairs from earlier calls stay, so the final 1 is the sum
    // of all three calls and one clearance serves both lines of a pair.
    auto clearances = [this] {
        int count = 0;
        for (const Node* child : road->getChildren())
            count += dynamic_cast<const UI_SideLineClearance*>(child) != nullptr;
        return count;
    };
    UI_SideLine::addFixedStyleTo(road, kScreenHeight);
    EXPECT_EQ(clearances(), 0) << "no index";
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // next call reads it.
    std::ofstream(resources.path(UI_SideLine::segmentIndexPath(1, 0)))
        << R"({"width": 300, "height": 700, "segments": []})";
    // Frame 0 has a good index by now, which is not enough: the index of each frame has to be
    // readable.
    std::ofstream(resources.path(UI_SideLine::segmentIndexPath(1, 1))) << "{\"width\": 300";
    UI_SideLine::addFixedStyleTo(road, kScreenHeight);
    EXPECT_EQ(clearances(), 0) << "a broken index";
    // Opening the file again replaces the broken text. The next call must read it afresh, so an
    // earlier failure may not be remembered.
    std::ofstream(resources.path(UI_SideLine::segmentIndexPath(1, 1)))
        << R"({"width": 300, "height": 700, "segments": []})";
    const UI_SideLine::Pair lines = UI_SideLine::addFixedStyleTo(road, kScreenHeight);
    EXPECT_EQ(clearances(), 1);
    stepFrames(1);
    EXPECT_EQ(shownFrame(lines.left, 1), 0);
}

} // namespace
