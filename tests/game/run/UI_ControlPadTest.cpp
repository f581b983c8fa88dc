/*
 * Tests the control pad, the strip with gauge, speed, distance, level and mode, at three depths.
 * The first fixture puts a pad on the root layer at the title, writes speed, distance, level or
 * mode into the shared g_config, g_user and g_option, and calls a refresh method to see what the
 * pad makes of it. The second follows the pad of a real run through its start. The third draws
 * large frames and compares pixels, to show that the pictures do not print over one another.
 * Blinks advance only as the harness steps, so the tests control their timing exactly.
 */
#include "run/UI_ControlPad.h"

#include "FramePixels.h"
#include "GameHarness.h"
#include "RunFixture.h"

#include "app/GameApp.h"
#include "data/User.h"
#include "run/Config.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "widgets/KmAtlas.h"

#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using engine::Node;
using engine::Sprite;
using rovix::test::FramePixels;
using rovix::test::GameHarness;

namespace {

// A null sprite gives false, so the result of a failed dynamic_cast can be passed in. The frame is
// tested too, or an unknown name would match a sprite that has no frame.
bool shows(const Sprite* sprite, const std::string& frameName) {
    const engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return sprite && frame && sprite->getSpriteFrame() == frame;
}

int countFlashes(const UI_ControlPad* pad) {
    int count = 0;
    for (Node* child : pad->getContainer()->getChildren())
        count += shows(dynamic_cast<Sprite*>(child), "flash.png");
    return count;
}

// A pad on the real root layer of a game at the title, reading its run configuration, options and record.
class UI_ControlPadTest : public testing::Test {
protected:
    void SetUp() override {
        harness.launchToTitle();
        ASSERT_EQ(harness.uiStatus(), UI_STATUS_TITLE);
    }
    UI_ControlPad* makePad() {
        UI_ControlPad* pad = UI_ControlPad::allocObject();
        harness.scene()->addChild(pad);
        return pad;
    }
    static int gaugeCount(const UI_ControlPad* pad) {
        int count = 0;
        for (Node* child : pad->getContainer()->getChildren())
            count += child == pad->getGauge();
        return count;
    }
    // Whether the node is hidden at some frame within the next 1.5 s and visible at the end of them.
    bool blinksOnce(const Node* node) {
        // False both for a node that was never hidden and for one still hidden at the end, so a
        // node must be shown before its blink can be tested.
        bool hidden = false;
        for (int frame = 0; frame < 90; ++frame) {
            harness.step();
            hidden = hidden || !node->isVisible();
        }
        // One frame past the 90, so that a blink of exactly 1.5 s has ended when the visibility is
        // read.
        harness.step();
        return hidden && node->isVisible();
    }

    // The lambda is called on the spot, because the options have to be complete when the harness
    // is constructed.
    GameHarness harness{[] {
        rovix::test::HarnessOptions options;
        options.withServer = false;
        return options;
    }()};
};

TEST_F(UI_ControlPadTest, BeforeTheStartTheReadOutsAreHiddenAndTheGaugeIsEmpty) {
    // Both are set before the pad is made, which reads them as it is built. Levels are kept per
    // mode, so the 12 is stored under mode 2, the mode chosen next.
    g_user->setLevel(2, 12);
    g_option->setMode(2);
    UI_ControlPad* pad = makePad();

    EXPECT_TRUE(shows(pad->getGauge(), "speedgage_00.png"));
    EXPECT_FALSE(pad->getSpeedAtlas()->isVisible());
    EXPECT_FALSE(pad->getDistanceAtlas()->isVisible());
    EXPECT_FALSE(pad->getSpeedMax()->isVisible());
    EXPECT_EQ(pad->getFlash(), nullptr);
    EXPECT_EQ(pad->getSpeedAtlas()->getString(), "0");
    EXPECT_EQ(pad->getDistanceAtlas()->getString(), "0.00k");
    EXPECT_EQ(pad->getLevelAtlas()->getString(), "12");
    EXPECT_TRUE(shows(pad->getModeBox(), "ranking_hard.png"));

    // The layout, in dial units of 4 design units; the read-outs are right-aligned.
    const Sprite* base = dynamic_cast<Sprite*>(pad->getContainer()->getChildren().front());
    ASSERT_TRUE(shows(base, "interface.png"));
    EXPECT_EQ(pad->getContentSize(), base->getContentSize());
    struct Place {
        const Node* node;
        float x, y, anchorX;
    };
    // The level digits are a child of the level box, so their 7, 2 count from the box and not from
    // the strip.
    const Place places[] = {{pad->getGauge(), 10, 1, 0},      {pad->getSpeedAtlas(), 154, 26, 1},
                            {pad->getSpeedMax(), 100, 26, 0}, {pad->getDistanceAtlas(), 198, 6, 1},
                            {pad->getLevelBox(), 92, 4, 0},   {pad->getLevelAtlas(), 7, 2, 0},
                            {pad->getModeBox(), 120, 4, 0}};
    for (const Place& place : places) {
        EXPECT_EQ(place.node->getPosition(), engine::Vec2(place.x * g_fExScale, place.y * g_fExScale));
        EXPECT_EQ(place.node->getAnchorPoint(), engine::Vec2(place.anchorX, 0));
    }
    EXPECT_EQ(pad->getLevelAtlas()->getParent(), pad->getLevelBox());
}

TEST_F(UI_ControlPadTest, ModeBoxNamesTheCurrentMode) {
    const char* boxes[] = {"ranking_easy.png", "ranking_normal.png", "ranking_hard.png"};
    // Each mode gets a new pad, made after the mode is set; nothing here asks an existing pad to
    // change its box.
    for (int mode = 0; mode < 3; ++mode) {
        g_option->setMode(mode);
        EXPECT_TRUE(shows(makePad()->getModeBox(), boxes[mode])) << mode;
    }
}

TEST_F(UI_ControlPadTest, GaugeShowsTheStepOfTheCurrentSpeed) {
    struct Case {
        float speed;
        const char* gauge;
    };
    // Only the multiples of 20 from 20 to 200 have a picture of their own, numbered speed / 20:
    // 140 gives 07. Any other speed here, between steps or above 200, shows picture 00.
    const Case cases[] = {{20, "speedgage_01.png"},  {40, "speedgage_02.png"},     {60, "speedgage_03.png"},
                          {80, "speedgage_04.png"},  {100, "speedgage_05.png"},    {120, "speedgage_06.png"},
                          {140, "speedgage_07.png"}, {160, "speedgage_08.png"},    {180, "speedgage_09.png"},
                          {200, "speedgage_10.png"}, {199.9f, "speedgage_00.png"}, // taken as 199: no step
                          {0, "speedgage_00.png"},   {150, "speedgage_00.png"},    {220, "speedgage_00.png"}};
    UI_ControlPad* pad = makePad();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        g_config->setCurrentSpeed(c.speed);
        pad->reflashSpeedGage();
        EXPECT_TRUE(shows(pad->getGauge(), c.gauge));
        EXPECT_EQ(gaugeCount(pad), 1); // the old gauge is gone
    }
}

TEST_F(UI_ControlPadTest, ReadOutsFormatSpeedDistanceAndLevel) {
    UI_ControlPad* pad = makePad();
    // Distances are rounded to two decimals, so 3.456 goes up to 3.46 and 12.344 down to 12.34.
    const struct {
        float distance;
        const char* text;
    } distances[] = {{0.5f, "0.50k"}, {3.456f, "3.46k"}, {12.344f, "12.34k"}, {105.0f, "105.00k"}};
    for (const auto& c : distances) {
        g_config->setDistance(c.distance);
        pad->reflashDistanceAtlas(false);
        EXPECT_EQ(pad->getDistanceAtlas()->getString(), c.text);
    }
    // Speeds lose their fraction instead of being rounded: 199.9 reads 199, not 200.
    const struct {
        float speed;
        const char* text;
    } speeds[] = {{20, "20"}, {140, "140"}, {199.9f, "199"}};
    for (const auto& c : speeds) {
        g_config->setCurrentSpeed(c.speed);
        pad->reflashSpeedAtlas();
        EXPECT_EQ(pad->getSpeedAtlas()->getString(), c.text);
    }
    // The pad shows the level of the current mode, so the new level has to be stored under that
    // mode. A single digit is padded to two, 7 to "07".
    const int mode = g_option->getMode();
    for (long level : {7L, 99L}) {
        g_user->setLevel(mode, level);
        pad->reflashLevel();
        EXPECT_EQ(pad->getLevelAtlas()->getString(), level == 7 ? "07" : "99");
    }
}

TEST_F(UI_ControlPadTest, ReadOutsBlinkOnlyWhenAsked) {
    UI_ControlPad* pad = makePad();
    // The read-outs start hidden. Without this, blinksOnce would be false for a node that was
    // never visible, and the first check below would prove nothing.
    pad->showSpeedAtlas();
    pad->showDistanceAtlas();
    g_config->setDistance(1.25f);
    pad->reflashDistanceAtlas(false);
    EXPECT_FALSE(blinksOnce(pad->getDistanceAtlas()));
    pad->reflashDistanceAtlas(true);
    EXPECT_TRUE(blinksOnce(pad->getDistanceAtlas()));
    // The level has no blink argument as the distance has: its refresh blinks every time, and the
    // whole box blinks with the digits inside it.
    pad->reflashLevel();
    EXPECT_TRUE(blinksOnce(pad->getLevelBox()));
    g_config->setCurrentSpeed(40);
    pad->reflashSpeedAtlas();
    EXPECT_TRUE(blinksOnce(pad->getSpeedAtlas()));
}

TEST_F(UI_ControlPadTest, MaxSignComesAtTwoHundredAndStays) {
    UI_ControlPad* pad = makePad();
    pad->showSpeedAtlas();
    g_config->setCurrentSpeed(180);
    pad->reflashSpeedAtlas();
    // Longer than a 1.5 s blink, so a sign wrongly started at 180 would be steadily visible by
    // now.
    harness.stepSeconds(2);
    EXPECT_FALSE(pad->getSpeedMax()->isVisible());

    g_config->setCurrentSpeed(200);
    pad->reflashSpeedGage();
    pad->reflashSpeedAtlas();
    EXPECT_TRUE(shows(pad->getGauge(), "speedgage_10.png"));
    EXPECT_TRUE(blinksOnce(pad->getSpeedMax()));
    // No refresh comes in these 10 s, so the sign has to stay by itself once its blink is over.
    harness.stepSeconds(10);
    EXPECT_TRUE(pad->getSpeedMax()->isVisible());
}

TEST_F(UI_ControlPadTest, ARefreshDuringABlinkStillEndsVisible) {
    UI_ControlPad* pad = makePad();
    pad->showSpeedAtlas();
    g_config->setCurrentSpeed(20);
    pad->reflashSpeedAtlas();
    // Waits for a dark phase, the hardest moment for a second refresh: a blink that put back the
    // visibility it found at its start would leave the read-out hidden for good.
    ASSERT_TRUE(harness.stepUntil([&] { return !pad->getSpeedAtlas()->isVisible(); }, 1.5));
    g_config->setCurrentSpeed(40);
    pad->reflashSpeedAtlas();
    harness.stepSeconds(1.6);
    EXPECT_TRUE(pad->getSpeedAtlas()->isVisible());
}

TEST_F(UI_ControlPadTest, EachFlashGoesWhenItsOwnBlinkEnds) {
    // The end of a start sequence: both read-outs shown, the gauge refreshed for 0 and at once for 20.
    UI_ControlPad* pad = makePad();
    pad->showSpeedAtlas();
    pad->showDistanceAtlas();
    pad->reflashSpeedGage();
    g_config->setCurrentSpeed(20);
    pad->reflashSpeedGage();
    pad->reflashSpeedAtlas();
    // The refresh at speed 0 flashes too, and the second flash joins the first instead of
    // replacing it.
    EXPECT_EQ(countFlashes(pad), 2);
    const Node* newest = pad->getFlash();
    EXPECT_EQ(newest->getPosition(), engine::Vec2(15 * g_fExScale, 19 * g_fExScale));

    // The first two flashes start at 0 s and end at 1.5 s; the third starts at 1.0 s and ends at
    // 2.5 s. The counts are therefore read at 1.55 s, with one left, and at 2.55 s, with none.
    harness.stepSeconds(1.0);
    g_config->setCurrentSpeed(40); // a later step while those flashes still blink
    pad->reflashSpeedGage();
    EXPECT_EQ(countFlashes(pad), 3);
    harness.stepSeconds(0.55);
    EXPECT_EQ(countFlashes(pad), 1);
    // The end of the older blinks must not clear the pad's pointer, which now belongs to the third
    // flash.
    EXPECT_NE(pad->getFlash(), nullptr);
    harness.stepSeconds(1.0);
    EXPECT_EQ(countFlashes(pad), 0);
    EXPECT_EQ(pad->getFlash(), nullptr);
    EXPECT_TRUE(pad->getSpeedAtlas()->isVisible());
    EXPECT_TRUE(pad->getDistanceAtlas()->isVisible());
}

// The pad on the play screen of a real run.
class UI_ControlPadOnTheRun : public rovix::test::RunFixture {};

TEST_F(UI_ControlPadOnTheRun, ReadOutsComeAtTheStartAndItsFlashesAreGone1Point5SecondsLater) {
    UI_PlayScreen* screen = startRun();
    UI_ControlPad* pad = screen->getControlPad();
    ASSERT_NE(pad, nullptr);
    harness->stepSeconds(2.9);
    EXPECT_FALSE(pad->getSpeedAtlas()->isVisible());
    EXPECT_FALSE(pad->getDistanceAtlas()->isVisible());
    EXPECT_EQ(countFlashes(pad), 0);

    // Stops on the very frame in which the run starts, so the checks see the first speed step and
    // flashes that have only just begun.
    ASSERT_TRUE(harness->stepUntil([&] { return screen->isStarted(); }, 0.2));
    EXPECT_TRUE(shows(pad->getGauge(), "speedgage_01.png"));
    EXPECT_EQ(pad->getSpeedAtlas()->getString(), "20");
    EXPECT_EQ(countFlashes(pad), 2) << "one for speed 0 and one for the first step";
    // Steering clear of traffic keeps a crash from interrupting the run while the flashes blink
    // out.
    drive(1.5);
    EXPECT_EQ(countFlashes(pad), 0);
    EXPECT_EQ(pad->getFlash(), nullptr);
    EXPECT_TRUE(pad->getSpeedAtlas()->isVisible());
    EXPECT_TRUE(pad->getDistanceAtlas()->isVisible());
}

// The pad of a real run in a frame large enough that a pixel of the strip's pictures is more than one frame
// pixel, so that a touch of two prints shows. What a picture prints is found by drawing the frame with the
// picture and without it: its ink makes the glass darker by more than kDarkLevels (of 255 levels of
// luminance; a lit segment takes some 160 levels off, an unlit segment's ghost about 15).
class UI_ControlPadPrint : public testing::Test {
protected:
    static constexpr int kDarkLevels = 40;
    // The "SPEED" legend that the strip's picture prints over the gauge, in the picture's pixels from its
    // top-left corner.
    static constexpr int kLegendX0 = 50, kLegendY0 = 78, kLegendX1 = 137, kLegendY1 = 99;

    void SetUp() override {
        harness.launchToTitle();
        ASSERT_EQ(harness.uiStatus(), UI_STATUS_TITLE);
        UI_Watch* watch = harness.scene()->getUiWatch();
        watch->startGame(watch);
        harness.stepSeconds(UI_PlayScreen::kStartSeconds);
        ASSERT_TRUE(watch->getUiPlayScreen()->isStarted());
        pad = watch->getUiPlayScreen()->getControlPad();
        base = dynamic_cast<Sprite*>(pad->getContainer()->getChildren().front());
        ASSERT_TRUE(shows(base, "interface.png"));
    }

    // The weights add up to 1000, so the result stays within 0 to 255: white gives 255, pure red
    // 76.
    static int luminance(const engine::Color4B& c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }
    std::vector<int> drawnLuminance() {
        FramePixels::draw();
        const FramePixels frame(harness.view());
        std::vector<int> lum(static_cast<size_t>(frame.width()) * frame.height());
        const std::vector<uint8_t> rgba = harness.view().readPixels();
        // Four bytes to a pixel, so pixel i starts at byte i * 4; the result has one entry per
        // pixel, row after row.
        for (size_t i = 0; i < lum.size(); ++i)
            lum[i] = luminance({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]});
        return lum;
    }
    // The frame pixels where `node` prints, as it is drawn now over whatever lies under it.
    std::vector<bool> inkOf(Node* node) {
        // The node must be visible on entry, or both drawings are alike and no ink is found; it is
        // left visible. No step comes between the drawings, so blinks stand still. Ink over
        // something already dark hardly changes the luminance and is not counted.
        const std::vector<int> with = drawnLuminance();
        node->setVisible(false);
        const std::vector<int> without = drawnLuminance();
        node->setVisible(true);
        std::vector<bool> ink(with.size());
        for (size_t i = 0; i < ink.size(); ++i)
            ink[i] = without[i] - with[i] > kDarkLevels;
        return ink;
    }
    int inkInside(const std::vector<bool>& ink, const FramePixels::Box& box) {
        const FramePixels frame(harness.view());
        int count = 0;
        // The box's far edges are exclusive, and the box is clipped to the frame, so a grown box
        // may reach past the border.
        for (int y = std::max(0, box.y0); y < std::min(frame.height(), box.y1); ++y)
            for (int x = std::max(0, box.x0); x < std::min(frame.width(), box.x1); ++x)
                count += ink[static_cast<size_t>(y) * frame.width() + x];
        return count;
    }
    // A box of the strip's picture, in its pixels from the top-left corner, on the frame.
    FramePixels::Box onFrame(int x0, int y0, int x1, int y1) {
        const FramePixels frame(harness.view());
        // The picture's y counts down from its top while node space counts up from the bottom,
        // hence height - y: in a picture 208 high, y 78 becomes 130.
        const float height = base->getContentSize().height;
        FramePixels::Box box;
        frame.toPixel(base->convertToWorldSpace({static_cast<float>(x0), height - y0}), box.x0, box.y0);
        frame.toPixel(base->convertToWorldSpace({static_cast<float>(x1), height - y1}), box.x1, box.y1);
        return box;
    }

    GameHarness harness{[] {
        rovix::test::HarnessOptions options;
        options.frameWidth = 2560;
        options.frameHeight = 1440;
        return options;
    }()};
    UI_ControlPad* pad = nullptr;
    Sprite* base = nullptr;
};

TEST_F(UI_ControlPadPrint, TheFlashAfterASpeedStepLeavesTheSpeedLegendClear) {
    const FramePixels::Box legend = onFrame(kLegendX0, kLegendY0, kLegendX1, kLegendY1);
    // The box holds the whole legend: its ink inside, none in a ring just outside.
    const std::vector<bool> print = inkOf(base);
    ASSERT_GT(inkInside(print, legend), 100);
    // Equal counts in the two grown boxes mean no ink between 2 and 6 pixels outside the legend,
    // so the box neither cuts the legend off nor takes in a neighbour.
    ASSERT_EQ(inkInside(print, legend.grown(6)) - inkInside(print, legend.grown(2)), 0);

    g_config->setCurrentSpeed(40);
    pad->reflashSpeedGage();
    // The newest flash held at its lit phase, the older ones of the start out of the way.
    Node* flash = pad->getFlash();
    ASSERT_NE(flash, nullptr);
    for (Node* child : pad->getContainer()->getChildren())
        if (shows(dynamic_cast<Sprite*>(child), "flash.png")) {
            // Without its actions a flash keeps the visibility given here. The current one stays
            // lit, as inkOf needs, and the others cannot darken the glass beneath it.
            child->stopAllActions();
            child->setVisible(child == flash);
        }
    const std::vector<bool> flashInk = inkOf(flash);
    // Shows first that the flash prints somewhere on the strip; otherwise the zero below would
    // also hold for a flash that was not drawn.
    EXPECT_GT(inkInside(flashInk, onFrame(0, 0, 896, 208)), 100) << "the flash shows";
    EXPECT_EQ(inkInside(flashInk, legend.grown(2)), 0);
}

TEST_F(UI_ControlPadPrint, TheSpeedReadOutKeepsClearOfTheStripsBorderAtEverySpeed) {
    KmAtlas* readOut = pad->getSpeedAtlas();
    const FramePixels frame(harness.view());
    for (int speed = 20; speed <= 200; speed += 20) {
        SCOPED_TRACE(speed);
        g_config->setCurrentSpeed(static_cast<float>(speed));
        pad->reflashSpeedAtlas();
        // The refresh has just started a blink; stopping it leaves the visibility to the calls
        // below.
        readOut->stopAllActions();
        const FramePixels::Box digits = frame.boxOf(readOut);
        // Hidden while the strip is measured: under dark digits the strip's own ink would make
        // little difference and an overlap would go unnoticed.
        readOut->setVisible(false);
        const std::vector<bool> print = inkOf(base);
        readOut->setVisible(true);
        // Grown by one, the box also demands a clear pixel all round the digits.
        EXPECT_EQ(inkInside(print, digits.grown(1)), 0) << "digits at (" << digits.x0 << ", " << digits.y0
                                                        << ")-(" << digits.x1 << ", " << digits.y1 << ")";
    }
}

} // namespace
