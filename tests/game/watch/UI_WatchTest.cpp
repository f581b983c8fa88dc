/*
 * Runs the real game in a harness and checks the watch around the dial: its layout, buttons and
 * bottom strip, the skin and item icons, and the swapping of screens in the dial. The UI_WatchTest
 * cases use pictures of known size, so expected positions can be worked out from the
 * WatchResources constants. The UI_WatchPicture cases build their own harness and compare whole
 * frames with reference pictures. Where a test changes the shared g_user record or the stored
 * settings, it then calls changeWatchFace or reflashUsedItem to make the watch take up the change.
 */
#include "ReferencePicture.h"
#include "TestPaths.h"
#include "TitleFixture.h"
#include "WatchResources.h"

#include "data/BaseData.h"
#include "data/BaseDataInappInfo.h"
#include "data/InappInfo.h"
#include "data/User.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "screens/UI_BatteryScreen.h"
#include "screens/UI_OptionScreen.h"
#include "screens/UI_RankingScreen.h"
#include "screens/UI_RateScreen.h"
#include "screens/UI_TimeScreen.h"
#include "screens/UI_TitleScreen.h"
#include "watch/UI_TapScreen.h"
#include "watch/UI_Watch.h"
#include "widgets/UI_Button.h"
#include "widgets/UI_ButtonTouchRun.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameStep.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "engine/sdl/OffscreenView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

using engine::Node;
using engine::Sprite;
using engine::Vec2;
using rovix::test::GameHarness;
using rovix::test::HarnessOptions;
using rovix::test::WatchResources;

namespace {

constexpr float kDialWidth = 956; // 239 × 191 dial units at the layout scale 4
constexpr float kDialHeight = 764;

// The real game on the title, with pictures of the test's own sizes.
class UI_WatchTest : public rovix::test::TitleFixture {
protected:
    void beforeLaunch() override {
        WatchResources::addTo(resources);
        engine::FileUtils::getInstance()->setResourceRoot(resources.root());
    }
    static void expectAt(const Node* node, float x, float y) {
        // A fatal assertion in a helper leaves only the helper: a null node records one failure
        // here and is not dereferenced, but the calling test goes on.
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(node->getPositionX(), x, 1e-3) << node->getName();
        EXPECT_NEAR(node->getPositionY(), y, 1e-3) << node->getName();
    }
    // Whether a body picture shows the picture file of that number.
    static bool shows(const Sprite* sprite, int number, const char* part) {
        // Compares the texture object in the cache, not the pixels. A picture that was never
        // loaded gives null here and counts as not shown, so a sprite without a texture cannot
        // match it by accident.
        engine::Texture2D* expected =
            engine::TextureCache::getInstance()->getTextureForKey(WatchResources::bodyPicture(number, part));
        return expected && sprite && sprite->getTexture() == expected;
    }
    static engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }

    rovix::test::TestResources resources; // kept until TearDown has ended the game
};

TEST_F(UI_WatchTest, ScaleDialAndStripFollowTheWindow) {
    struct Case {
        const char* name;
        int frameWidth, frameHeight;
        float width, height, scale;
    };
    // The body's height fits the window, or on narrower windows its width at rest: both sides and the
    // whole dial between them.
    const float acrossAtRest = WatchResources::kLeftWidth + kDialWidth + WatchResources::kRightWidth;
    // The layout is 1920 wide whatever the window, and its height follows the window's shape: 1280
    // × 960 gives 1920 × 960 / 1280 = 1440. The scale is then the smaller of height / 1280 and
    // 1920 / acrossAtRest; at 21:9 the height of about 823 gives about 0.643.
    const Case cases[] = {
        {"16:9", 1280, 720, 1920, 1080, 1080.0f / 1280},
        {"4:3", 1280, 960, 1920, 1440, 1920 / acrossAtRest},
        {"square watch", 1280, 1280, 1920, 1920, 1920 / acrossAtRest},
        {"21:9", 1680, 720, 1920, 1920.0f * 720 / 1680, 1920.0f * 720 / 1680 / 1280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions options;
        options.frameWidth = c.frameWidth;
        options.frameHeight = c.frameHeight;
        boot(options);
        const float s = c.scale;
        EXPECT_FLOAT_EQ(watch()->getWatchScale(), s);

        Sprite* dial = watch()->getScreenHost();
        EXPECT_FLOAT_EQ(dial->getScaleX(), s);
        EXPECT_FLOAT_EQ(dial->getContentSize().width, kDialWidth * s);
        EXPECT_FLOAT_EQ(dial->getContentSize().height, kDialHeight * s);
        // Centred in the window, then raised by 110 body units. At 16:9, with s = 0.84375, that is
        // 540 - 322.3125 + 92.8125 = 310.5.
        const float dialY = c.height / 2 - kDialHeight * s / 2 + 110 * s;
        expectAt(dial, (c.width - kDialWidth * s) / 2, dialY);
        EXPECT_FLOAT_EQ(watch()->getScreenHostY(), dialY);
        EXPECT_EQ(watch()->getUiTitleScreen()->getParent(), dial);

        auto* left = named<Sprite>("watchBodyLeft");
        auto* right = named<Sprite>("watchBodyRight");
        auto* middle = named<Sprite>("watchBodyMiddle");
        ASSERT_TRUE(left && right && middle);
        EXPECT_FLOAT_EQ(left->getScaleX(), s);
        expectAt(left, 0, c.height / 2);
        expectAt(right, c.width, c.height / 2);
        // The sides keep their scaled width and the middle takes what is left. Its x scale must
        // equal that width in units, which fills the gap only if the picture is one unit wide; its
        // y scale stays s.
        const float middleWidth = c.width - (WatchResources::kLeftWidth + WatchResources::kRightWidth) * s;
        EXPECT_NEAR(watch()->getMiddleWidth(), middleWidth, 1e-3);
        EXPECT_NEAR(middle->getScaleX(), middleWidth, 1e-3);
        EXPECT_FLOAT_EQ(middle->getScaleY(), s);
        expectAt(middle, c.width / 2, c.height / 2);

        // The strip keeps its size down to the body of a 16:9 window and shrinks with a smaller body.
        const float strip = std::min(1.0f, s / std::min(1080.0f / 1280, 1920 / acrossAtRest));
        EXPECT_FLOAT_EQ(watch()->getBottomStrip()->getScaleX(), strip);
        EXPECT_FLOAT_EQ(watch()->getBottomStrip()->getScaleY(), strip);
        expectAt(watch()->getBottomStrip(), (c.width - 1260 * strip) / 2, dialY - 120 * strip - 40 * s);
        auto* crack = named<Sprite>("watchCrack");
        expectAt(crack, (c.width - WatchResources::kCrackSize) / 2,
                 (c.height - WatchResources::kCrackSize) / 2);
        EXPECT_FALSE(crack->isVisible());
    }
}

TEST_F(UI_WatchTest, TheDialLiesUnderTheBodyAndTheCrackBetweenThem) {
    boot();
    Node* body = named("watchBody");
    ASSERT_NE(body, nullptr);
    const std::vector<Node*> layers = body->sortedChildren();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0], watch()->getScreenHost());
    EXPECT_EQ(layers[1], watch()->getBodyFrame());
    const std::vector<Node*> frame = watch()->getBodyFrame()->sortedChildren();
    // Five is a lower bound: further children may follow the strip, but nothing may come before or
    // between these five.
    ASSERT_GE(frame.size(), 5u);
    const char* order[] = {"watchCrack", "watchBodyMiddle", "watchBodyLeft", "watchBodyRight", "bottomStrip"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(frame[i]->getName(), order[i]);
}

TEST_F(UI_WatchTest, WatchButtonsSitOnTheirPicturesAtTheTablePositions) {
    boot();
    const float r = WatchResources::kRightWidth;
    struct Case {
        const char* button;
        const char* picture;
        float x, y;
        bool firesOnTouchDown;
    };
    // Positions are in the unscaled units of the picture that holds the button. On the right
    // picture x is measured back from its right edge (r - 180, r - 120), so a wider picture takes
    // its buttons along.
    const Case cases[] = {
        {"watchbody_btn_left", "watchBodyLeft", 172, 134, true},
        {"watchbody_btn_right", "watchBodyRight", r - 180, 134, true},
        {"watchbody_btn_smartwatch", "watchBodyLeft", 154, 1172, false},
        {"watchbody_btn_options", "watchBodyRight", r - 120, 820, false},
        {"watchbody_btn_itemshop", "watchBodyRight", r - 120, 584, false},
        {"watchbody_btn_gamecenter", "watchBodyLeft", 114, 820, false},
        {"watchbody_btn_share", "watchBodyLeft", 114, 590, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = named<UI_Button>(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getParent()->getName(), c.picture);
        expectAt(button, c.x, c.y);
        EXPECT_EQ(dynamic_cast<UI_ButtonTouchRun*>(button) != nullptr, c.firesOnTouchDown);
        ASSERT_NE(button->getLabel(), nullptr);
        EXPECT_EQ(button->getLabel()->getString(), "");
    }
}

TEST_F(UI_WatchTest, TheStripPlacesClockFreeLifeBatteryAndSlotsLeftToRight) {
    boot();
    Node* strip = watch()->getBottomStrip();
    const std::vector<Node*> children = strip->sortedChildren();
    ASSERT_GE(children.size(), 8u);
    Node* clock = children[0];
    EXPECT_EQ(clock, static_cast<Node*>(watch()->getTimeScreen()));
    const float clockWidth = clock->getContentSize().width;
    expectAt(clock, 0, (120 - clock->getContentSize().height) / 2);
    // x runs along the strip from left to right and moves on by each element's width and gap. With
    // a clock 300 wide, the first separator would stand at 340. The y of 60 is half of 120, the
    // height in which the clock and battery are centred.
    float x = clockWidth + 40;
    expectAt(children[1], x, 60);
    x += WatchResources::kSeparatorWidth + 40;
    EXPECT_EQ(children[2]->getName(), "btn_freelife");
    EXPECT_NE(dynamic_cast<UI_ButtonTouchRun*>(children[2]), nullptr);
    expectAt(children[2], x + 24, 60);
    x += 80;
    Node* battery = children[3];
    EXPECT_EQ(battery, static_cast<Node*>(watch()->getBatteryScreen()));
    expectAt(battery, x, (120 - battery->getContentSize().height) / 2);
    x += battery->getContentSize().width;
    expectAt(children[4], x, 60);
    // From here x is the centre of a slot, hence the half slot added after the gap of 14. The y
    // value is the slot's lower edge, 60 less half its size, and the next centre lies one slot
    // width plus 6 further on.
    x += WatchResources::kSeparatorWidth + 14 + WatchResources::kSlotSize / 2.0f;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        Sprite* slot = watch()->getEmptySlot(n);
        expectAt(slot, x, 60 - WatchResources::kSlotSize / 2.0f);
        EXPECT_EQ(slot->getOpacity(), 102);
        x += WatchResources::kSlotSize + 6;
    }
}

TEST_F(UI_WatchTest, TheSkinComesFromTheRecordThenTheStoredSlotThenTheDefault) {
    boot();
    EXPECT_EQ(settings()->getIntegerForKey("SKIN_ITEM_INDEX", -1), 10) << "first start";
    EXPECT_TRUE(shows(named<Sprite>("watchBodyLeft"), 0, "left"));

    struct Case {
        const char* name;
        int stored;       // "SKIN_ITEM_INDEX" before the rebuild, -1 for none
        int usedInRecord; // skin slot in use in the record, -1 for none
        int pictures;
        int storedAfter;
    };
    // Slots 10 to 14 map to picture numbers 0 to 4, so 12 shows number 2. A slot with no pictures
    // falls back to number 0, but its stored value stays: 20 is still 20 afterwards.
    const Case cases[] = {
        {"nothing stored, nothing in use: the default", -1, -1, 0, 10},
        {"stored 12, nothing in use", 12, -1, 2, 12},
        {"in use 11 wins over stored 12", 12, 11, 1, 11},
        {"in use 13", -1, 13, 3, 13},
        // The server's catalog has a link in slot 14; a stored 14 still shows the last set of pictures.
        {"stored 14", 14, -1, 4, 14},
        {"a slot without pictures shows the default's", 20, -1, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one running game, and changeWatchFace itself marks the shown skin, so
        // each case must overwrite the flags left by the last one. With usedInRecord at -1 no slot
        // matches and all five are cleared.
        for (int slot = 10; slot <= 14; ++slot)
            g_user->setUsedFlag(slot, slot == c.usedInRecord);
        if (c.stored == -1)
            settings()->deleteValueForKey("SKIN_ITEM_INDEX");
        else
            settings()->setIntegerForKey("SKIN_ITEM_INDEX", c.stored);
        watch()->changeWatchFace();
        EXPECT_TRUE(shows(named<Sprite>("watchBodyLeft"), c.pictures, "left"));
        EXPECT_TRUE(shows(named<Sprite>("watchBodyMiddle"), c.pictures, "middle"));
        EXPECT_TRUE(shows(named<Sprite>("watchBodyRight"), c.pictures, "right"));
        EXPECT_EQ(settings()->getIntegerForKey("SKIN_ITEM_INDEX", -1), c.storedAfter);
        // Of the stored slots, only 10 to 13 end up marked in use. For 14, which is a link, or 20,
        // no skin may be marked, although the stored value is kept.
        const int inUse = c.storedAfter >= 10 && c.storedAfter <= 13 ? c.storedAfter : -1;
        EXPECT_EQ(g_user->getUsedItemIndex(ITEM_TYPE_SKIN), inUse) << "the shown skin is marked in use";
    }
}

TEST_F(UI_WatchTest, UsedContinueAndBatteryItemsFillTheSlotsInCatalogOrder) {
    boot();
    struct Case {
        const char* name;
        std::vector<int> used;      // catalog slots in use (1-4 continue, 5-9 battery, 10-14 skins)
        std::vector<int> iconSlots; // the catalog slot whose icon sits in each empty slot, -1 for none
    };
    // The used list is what the record holds, iconSlots what must appear, filled from the left by
    // ascending catalog slot. In the last case 5 and 6 find no free place, and their icons must
    // not exist at all.
    const Case cases[] = {
        {"continue 3 and battery 7", {3, 7}, {3, 7, -1}},
        {"only battery 7", {7}, {7, -1, -1}},
        {"nothing in use", {}, {-1, -1, -1}},
        {"skins and links get no icon", {0, 10}, {-1, -1, -1}},
        {"a record with more items in use than slots", {1, 2, 3, 5, 6}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int slot = 0; slot < User::kSlotCount; ++slot)
            g_user->setUsedFlag(slot, std::find(c.used.begin(), c.used.end(), slot) != c.used.end());
        watch()->reflashUsedItem();
        // Icons are counted over the whole catalog, because the loop below looks only at the
        // expected ones and would miss an icon left from an earlier case, such as slot 3 when only
        // 7 is in use.
        int icons = 0;
        for (int slot = 0; slot < User::kSlotCount; ++slot)
            icons += watch()->getItemIcon(slot) != nullptr;
        int expectedIcons = 0;
        for (size_t n = 0; n < 3; ++n) {
            SCOPED_TRACE(n);
            Sprite* empty = watch()->getEmptySlot(static_cast<int>(n));
            const int slot = c.iconSlots[n];
            EXPECT_EQ(empty->isVisible(), slot == -1);
            if (slot == -1)
                continue;
            ++expectedIcons;
            Sprite* icon = watch()->getItemIcon(slot);
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getParent(), watch()->getBottomStrip());
            EXPECT_EQ(icon->getSpriteFrame(), engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                                                  WatchResources::numbered("alam_item_%02d.png", slot)));
            // Centred over the slot: anchor (0, 0.5) half an icon left of the slot's centre.
            expectAt(icon, empty->getPositionX() - WatchResources::kIconWidth / 2.0f,
                     empty->getPositionY() + WatchResources::kIconHeight / 2.0f);
        }
        EXPECT_EQ(icons, expectedIcons);
    }

    // Without the catalog nothing in the strip changes: the icons of the last case stay.
    BaseData* catalog = g_baseData;
    // Clearing flag 1 gives the refresh something to change: if it went ahead, icon 1 would be
    // gone. The catalog pointer is put back straight after the call, before the checks, so that
    // later code does not meet a null one.
    g_baseData = nullptr;
    g_user->setUsedFlag(1, false);
    watch()->reflashUsedItem();
    g_baseData = catalog;
    EXPECT_NE(watch()->getItemIcon(1), nullptr);
    EXPECT_FALSE(watch()->getEmptySlot(0)->isVisible());
}

TEST_F(UI_WatchTest, WatchButtonsAnswerRealTouchesWhereTheyAreDrawn) {
    boot();
    auto signInShown = [this] { return harness->popupStatus() == POPUP_SIGN_IN; };
    // The returned predicate asks the host when it is called, not when the table is built.
    // Recorded calls are not cleared between cases, so a host call name may appear in one row
    // only; a second would look fired before its touch.
    auto hostCalled = [this](const char* name) {
        return [this, name] { return harness->host().countOf(name) > 0; };
    };
    struct Case {
        const char* button;
        bool firesOnTouchDown;
        std::function<bool()> fired;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"watchbody_btn_left", true, signInShown, [this] { harness->scene()->hideSignInPopup(); }},
        {"watchbody_btn_right", true, signInShown, [this] { harness->scene()->hideSignInPopup(); }},
        {"btn_freelife", true, signInShown, [this] { harness->scene()->hideSignInPopup(); }},
        {"watchbody_btn_itemshop", false, signInShown, [this] { harness->scene()->hideSignInPopup(); }},
        {"watchbody_btn_options", false, [this] { return harness->uiStatus() == UI_STATUS_OPTION; },
         [this] { watch()->hideOptionScreen(); }},
        {"watchbody_btn_gamecenter", false, hostCalled("gotoGoogleGameService"), [] {}},
        {"watchbody_btn_share", false, hostCalled("shareApp"), [] {}},
        {"watchbody_btn_smartwatch", false, hostCalled("gotoGooglePlayForPackage"), [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Node* button = named(c.button);
        ASSERT_NE(button, nullptr);
        const Vec2 at = GameHarness::centreOf(button);
        // Touch-down and release are sent apart so that the two kinds of button can be told from
        // each other: after the first, fired() must already be true for one kind and still false
        // for the other.
        harness->touch(engine::InputEvent::Type::TouchBegan, at);
        EXPECT_EQ(c.fired(), c.firesOnTouchDown) << "after touch-down";
        harness->touch(engine::InputEvent::Type::TouchEnded, at);
        EXPECT_TRUE(c.fired()) << "after release";
        c.undo();
        harness->step();
        EXPECT_EQ(harness->uiStatus(), UI_STATUS_TITLE);
        EXPECT_EQ(harness->popupStatus(), POPUP_NONE);
    }
    const auto store = harness->host().callsNamed("gotoGooglePlayForPackage");
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0].args, std::vector<std::string>{"com.tandora.dialface.rovix"});
}

TEST_F(UI_WatchTest, ATapScreenOverTheWatchBlocksItsButtons) {
    boot();
    // The tap screen is added to the scene over the watch. One button of each kind is tapped, as
    // share acts on release and left on touch-down, and both must be stopped.
    harness->scene()->addChild(UI_TapScreen::allocObject(harness->scene(), nullptr));
    harness->tap(GameHarness::centreOf(named("watchbody_btn_share")));
    harness->tap(GameHarness::centreOf(named("watchbody_btn_left")));
    EXPECT_EQ(harness->host().countOf("shareApp"), 0u);
    EXPECT_EQ(harness->popupStatus(), POPUP_NONE);
}

TEST_F(UI_WatchTest, TheDialHostsOneScreenAtATime) {
    boot();
    Sprite* dial = watch()->getScreenHost();
    UI_TitleScreen* title = watch()->getUiTitleScreen();
    // A position unlike the 0, 0 expected over the play screen later on, so the check below can
    // tell that the option screen takes its place from the title.
    title->setPosition(12, 34);

    watch()->showOptionScreen();
    ASSERT_NE(watch()->getUiOptionScreen(), nullptr);
    EXPECT_EQ(watch()->getUiOptionScreen()->getParent(), dial);
    expectAt(watch()->getUiOptionScreen(), 12, 34);
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_OPTION);
    watch()->hideOptionScreen();
    EXPECT_EQ(watch()->getUiOptionScreen(), nullptr);
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_TITLE);

    // Starting the run and showing the ranking replace the dial's screen, while the options are
    // laid over it: the play screen lives on under them, so its pointer may be used until
    // showRankingScreen removes it.
    watch()->startGame(harness->scene());
    EXPECT_EQ(watch()->getUiTitleScreen(), nullptr);
    UI_PlayScreen* play = watch()->getUiPlayScreen();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_PLAY);
    watch()->showOptionScreen();
    expectAt(watch()->getUiOptionScreen(), 0, 0);
    EXPECT_TRUE(play->isPaused()) << "opening the options pauses the run";
    watch()->hideOptionScreen();
    EXPECT_FALSE(play->isPaused());
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_PLAY);

    watch()->showRankingScreen();
    EXPECT_EQ(watch()->getUiPlayScreen(), nullptr);
    ASSERT_NE(watch()->getUiRankingScreen(), nullptr);
    EXPECT_EQ(dial->getChildrenCount(), 1u) << "the play screen went before the ranking came";
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_RESULT);
}

TEST_F(UI_WatchTest, OptionsAndRateDoNothingOnTheSplash) {
    boot();
    // The status is forced here, without a real splash. The same showRateScreen call works once
    // the status is back to the title, which shows that the status held it back.
    harness->scene()->setUiStatus(UI_STATUS_SPLASH);
    watch()->showOptionScreen();
    watch()->showRateScreen();
    EXPECT_EQ(watch()->getUiOptionScreen(), nullptr);
    EXPECT_EQ(watch()->getUiRateScreen(), nullptr);
    harness->scene()->setUiStatus(UI_STATUS_TITLE);
    watch()->showRateScreen();
    ASSERT_NE(watch()->getUiRateScreen(), nullptr);
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_RATE);
    watch()->hideRateScreen();
    EXPECT_EQ(watch()->getUiRateScreen(), nullptr);
}

TEST_F(UI_WatchTest, ARebuildGivesAFreshBodyWithTheTitleAndRestartsTheAttractCycleOnce) {
    boot();
    // The crack and the options are opened first so that the rebuild has something to drop. The
    // title is fetched only after the rebuild, as the body is made anew.
    watch()->showCreakScreen();
    EXPECT_TRUE(watch()->isCreakScreenShown());
    watch()->showOptionScreen();
    ASSERT_EQ(harness->uiStatus(), UI_STATUS_OPTION);

    watch()->changeWatchFace();
    EXPECT_FALSE(watch()->isCreakScreenShown());
    EXPECT_EQ(watch()->getUiOptionScreen(), nullptr);
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_TITLE);
    UI_TitleScreen* title = watch()->getUiTitleScreen();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(watch()->getScreenHost()->getChildrenCount(), 1u);
    EXPECT_FALSE(title->isAttractRunning()) << "the attract cycle restarts on the next action step";
    harness->step(3);
    EXPECT_TRUE(title->isAttractRunning());
    EXPECT_NE(title->getMakerLogo(), nullptr);
}

TEST_F(UI_WatchTest, EnteringTheSceneAsksForTheCatalogOnce) {
    boot();
    // Both values are read before the second watch joins the scene, as entering it is what sends
    // the request. The new object must differ from the old, and the loading count must rise by
    // exactly one.
    BaseDataInappInfo* before = g_baseData->getBaseDataInappInfo();
    const int loading = harness->scene()->getLoadingCount();
    UI_Watch* second = UI_Watch::allocObject();
    harness->scene()->addChild(second);
    EXPECT_NE(g_baseData->getBaseDataInappInfo(), before) << "a new catalog request";
    harness->stepWithoutWaiting(1);
    EXPECT_EQ(harness->scene()->getLoadingCount(), loading + 1);
    second->removeFromParent();
}

} // namespace

// The watch with the title in the dial, drawn with the generated artwork by the software renderer, as its
// reference pictures show it: one per window shape, and one per skin.
namespace {

void expectWholeFrame(GameHarness& harness, const std::string& name) {
    using rovix::test::ReferencePicture;
    // One more frame is run first so that the view holds the state after the last step when it is
    // compared.
    engine::Director::getInstance()->mainLoop(engine::kFrameSeconds, true);
    EXPECT_TRUE(
        ReferencePicture::matches(harness.view(), name, ReferencePicture::wholeFrame(harness.view()), 4));
}

} // namespace

TEST(UI_WatchPicture, TheTitleInTheWatchMatchesItsReferencePictureAtEachWindowShape) {
    struct Case {
        int width, height;
        const char* name;
    };
    const Case cases[] = {
        {1920, 1080, "watch-title-16x9"},
        {1920, 1440, "watch-title-4x3"},
        {1920, 1920, "watch-title-square"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions options;
        options.frameWidth = c.width;
        options.frameHeight = c.height;
        // Each window shape needs a game of its own, as the size is given at construction. The
        // harness is destroyed at the end of each pass, before the next one is built.
        GameHarness harness(options);
        harness.launchToTitle();
        ASSERT_EQ(harness.uiStatus(), UI_STATUS_TITLE);
        harness.stepSeconds(1.0);
        expectWholeFrame(harness, c.name);
    }
}

TEST(UI_WatchPicture, EachSkinMatchesItsReferencePicture) {
    GameHarness harness;
    harness.launchToTitle();
    UI_Watch* watch = harness.scene()->getUiWatch();
    // Pictures 00 to 04: the stored slot of each, with no skin in use in the record.
    for (int skin = 10; skin <= 14; ++skin) {
        SCOPED_TRACE(skin);
        // changeWatchFace marks the skin it shows as in use, and a skin in use wins over the
        // stored slot. Without clearing the flags, the pass for 11 would find 10 still in use and
        // show it again.
        for (int slot = 10; slot <= 14; ++slot)
            g_user->setUsedFlag(slot, false);
        engine::UserDefault::getInstance()->setIntegerForKey("SKIN_ITEM_INDEX", skin);
        watch->changeWatchFace();
        harness.stepSeconds(1.0); // the maker logo of the restarted attract cycle
        expectWholeFrame(harness, "watch-skin-" + std::to_string(skin - 10));
    }
}
