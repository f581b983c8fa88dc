#include "RunFixture.h"
#include "SideLinePictures.h"

#include "run/ObjCar.h"
#include "run/UI_SideLine.h"

#include "engine/Sprite.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::Node;
using engine::Sprite;
using engine::TextureCache;

namespace {

class UI_PlayScreenSideLineTest : public rovix::test::RunFixture {
protected:
    // The style whose picture the line shows, or -1.
    static int shownStyle(const Sprite* line) {
        for (int style = 0; style < UI_SideLine::kStyleCount; ++style)
            if (rovix::test::shownSideLineFrame(line, style) >= 0)
                return style;
        return -1;
    }
    static bool styleLoaded(int style) { return pictureVersion(style) != 0; }
    // A picture decoded again gets a new version; 0 when it is not loaded.
    static uint64_t pictureVersion(int style) {
        const engine::Texture2D* picture =
            TextureCache::getInstance()->getTextureForKey(UI_SideLine::framePath(style, 0));
        return picture ? picture->getVersion() : 0;
    }
    // Marks the pair on the road, so that a rebuilt pair can be told from it without holding on to it.
    void markLines() const {
        play()->getLeftLine()->setTag(kOldLine);
        play()->getRightLine()->setTag(kOldLine);
    }
    bool rebuiltSinceMarked() const {
        for (const Node* child : play()->getRoadLayer()->getChildren())
            if (child->getTag() == kOldLine)
                return false;
        return play()->getLeftLine()->getTag() != kOldLine;
    }
    static constexpr int kOldLine = 4080;
    // How often the left line changes its picture over `seconds`.
    int frameChanges(double seconds) {
        int changes = 0;
        const engine::Texture2D* shown = play()->getLeftLine()->getTexture();
        for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5); ++frame) {
            harness->step();
            steerClear();
            changes += play()->getLeftLine()->getTexture() != shown;
            shown = play()->getLeftLine()->getTexture();
        }
        return changes;
    }
    // Both lines are on the road layer, under every other child of it.
    void expectLinesUnderTheRoad() const {
        Node* road = play()->getRoadLayer();
        const std::vector<Node*> order = road->sortedChildren();
        ASSERT_GE(order.size(), 2u);
        EXPECT_TRUE(std::count(order.begin(), order.begin() + 2, play()->getLeftLine()) == 1 &&
                    std::count(order.begin(), order.begin() + 2, play()->getRightLine()) == 1)
            << "the lines are drawn first";
        EXPECT_EQ(std::count(order.begin(), order.end(), play()->getLeftLine()), 1);
        EXPECT_EQ(road->getChildrenCount(), order.size());
    }
};

TEST_F(UI_PlayScreenSideLineTest, LinesAreRebuiltAtTheBuildTheStartAndEverySpeedStep) {
    UI_PlayScreen* screen = startRun();
    ASSERT_NE(screen->getLeftLine(), nullptr);
    EXPECT_EQ(shownStyle(screen->getLeftLine()), 0);
    EXPECT_EQ(shownStyle(screen->getRightLine()), 0);
    EXPECT_TRUE(screen->getRightLine()->isFlippedX());
    EXPECT_EQ(screen->getLeftLine()->getPosition(), engine::Vec2(-110 * 4, 191 * 4));
    EXPECT_EQ(screen->getRightLine()->getPosition(), engine::Vec2((501 + 110) * 4, 191 * 4));
    expectLinesUnderTheRoad();
    const uint64_t decoded = pictureVersion(0);
    markLines();

    harness->stepSeconds(UI_PlayScreen::kStartSeconds);
    ASSERT_TRUE(screen->isStarted());
    EXPECT_TRUE(rebuiltSinceMarked()) << "rebuilt at the end of the start sequence";
    // At 20 km/h: 0.9 s a frame.
    EXPECT_EQ(frameChanges(2.0), 2);

    markLines();
    drive(2.5); // the step to 40 km/h
    ASSERT_EQ(g_config->getCurrentSpeed(), 40);
    EXPECT_TRUE(rebuiltSinceMarked());
    EXPECT_EQ(pictureVersion(0), decoded) << "a rebuild in the same style decodes no picture again";
    EXPECT_EQ(screen->getLeftLine()->getParent(), screen->getRoadLayer());
    const std::vector<Node*>& onRoad = screen->getRoadLayer()->getChildren();
    EXPECT_EQ(std::count_if(onRoad.begin(), onRoad.end(),
                            [](const Node* child) {
                                return dynamic_cast<const Sprite*>(child) &&
                                       !dynamic_cast<const ObjCar*>(child);
                            }),
              2)
        << "the old pair is gone";
    expectLinesUnderTheRoad();
}

TEST_F(UI_PlayScreenSideLineTest, AtTopSpeedTheLinesChangeEverySevenHundredths) {
    UI_PlayScreen* screen = startedRun();
    drive(30.2);
    ASSERT_EQ(harness->uiStatus(), UI_STATUS_PLAY);
    ASSERT_EQ(g_config->getCurrentSpeed(), 200);
    // 0.07 s a frame: 20 changes in 1.4 s (a frame delay of 0 would change it every frame).
    const int changes = frameChanges(1.4);
    EXPECT_GE(changes, 19);
    EXPECT_LE(changes, 21);
    EXPECT_NE(screen->getLeftLine(), nullptr);
}

TEST_F(UI_PlayScreenSideLineTest, EveryFiveKmTheNextStyleAndAfterFortyKmStyleZeroAgain) {
    UI_PlayScreen* screen = startedRun();
    for (int mark = 1; mark <= 8; ++mark) {
        SCOPED_TRACE(mark);
        g_config->setDistance(5.0f * static_cast<float>(mark) - 0.0001f);
        drive(1.0);
        ASSERT_EQ(harness->uiStatus(), UI_STATUS_PLAY);
        ASSERT_GE(g_config->getDistance(), 5.0f * static_cast<float>(mark));
        EXPECT_EQ(shownStyle(screen->getLeftLine()), mark % 8);
        EXPECT_EQ(shownStyle(screen->getRightLine()), mark % 8);
        // The previous style's pictures were dropped before the new ones came.
        EXPECT_FALSE(styleLoaded((mark + 7) % 8));
        expectLinesUnderTheRoad();
    }
}

} // namespace
