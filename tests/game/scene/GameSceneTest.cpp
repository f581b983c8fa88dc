/*
 * Drives the whole game through the harness, from launch to exit, and checks how the root layer
 * answers presses, popups and requests. Most checks read two separate values of the scene, its UI
 * status and its popup status. The launch tests build a harness of their own, while the fixture's
 * tests begin at the title with nobody signed in and sign in when a case needs a player. A restart
 * replaces the root layer, so the scene and its watch have to be fetched again afterwards, and a
 * test that goes on pressing first waits until the new layer's requests are answered.
 */
#include "FramePixels.h"
#include "GameHarness.h"
#include "SilentServer.h"
#include "TestPaths.h"
#include "TitleFixture.h"

#include "app/GameApp.h"
#include "app/LocalizedString.h"
#include "data/BaseData.h"
#include "data/User.h"
#include "popups/Popup_Loading.h"
#include "popups/Popup_Notice.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "scene/UI_Splash.h"
#include "screens/UI_BatteryScreen.h"
#include "screens/UI_OptionScreen.h"
#include "watch/UI_Watch.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

using engine::KeyCode;
using rovix::test::GameHarness;
using rovix::test::HarnessOptions;
using rovix::test::SilentServer;

namespace {

// Looks at direct children only, in their order, and returns the first whose dynamic type fits, or
// null. A popup or layer nested deeper is not found.
template <class T> T* findChild(engine::Node* parent) {
    for (engine::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    return nullptr;
}

} // namespace

TEST(GameSceneStart, FirstLaunchShowsTheSplashForTwoSecondsThenTheTitle) {
    GameHarness harness;
    harness.launch();
    EXPECT_EQ(harness.uiStatus(), UI_STATUS_SPLASH);
    ASSERT_NE(findChild<UI_Splash>(harness.scene()), nullptr);
    EXPECT_EQ(harness.scene()->getUiWatch(), nullptr);
    // The two steps end at 1.9 s and 2.1 s, a tenth of a second on either side of the change, so
    // frame rounding cannot tip the result.
    harness.stepSeconds(1.9);
    EXPECT_EQ(harness.uiStatus(), UI_STATUS_SPLASH);
    harness.stepSeconds(0.2);
    EXPECT_EQ(harness.uiStatus(), UI_STATUS_TITLE);
    EXPECT_EQ(findChild<UI_Splash>(harness.scene()), nullptr);
    EXPECT_NE(harness.scene()->getUiWatch(), nullptr);
}

// The splash's own colour layer is clear; it must not make its white backdrop and the logo clear with it.
TEST(GameSceneStart, TheSplashShowsTheLogoOnWhite) {
    if (!std::filesystem::exists(std::filesystem::path(rovix::test::resourceDir()) / "Splash"))
        GTEST_SKIP() << "no generated resource tree at " << rovix::test::resourceDir();
    GameHarness harness;
    harness.launch();
    // Far enough from the two seconds after which the splash is gone, so both images below are
    // taken while it stands.
    harness.stepSeconds(0.5);
    auto* splash = findChild<UI_Splash>(harness.scene());
    ASSERT_NE(splash, nullptr);
    rovix::test::FramePixels frame(harness.view());
    rovix::test::FramePixels::draw();
    const engine::Color4B white{255, 255, 255, 255};
    // Two opposite corners, each two pixels in from the edges, to see that the white reaches
    // across the view.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{frame.width() - 3, frame.height() - 3}}) {
        SCOPED_TRACE(testing::Message() << "at " << x << "," << y);
        EXPECT_LE(rovix::test::FramePixels::distance(frame.at(x, y), white), 2) << "no white backdrop";
    }
    // The logo shows where it is drawn: hiding it changes a good part of its box.
    const rovix::test::FramePixels::Box logo = frame.boxOf(splash->getLogo());
    // The colours have to be copied out before the logo is hidden, because the next draw changes
    // what the frame reads. They are stored row by row, and the second pass walks the box in the
    // same order, so i pairs each pixel with its earlier colour.
    std::vector<engine::Color4B> shown;
    for (int y = logo.y0; y < logo.y1; ++y)
        for (int x = logo.x0; x < logo.x1; ++x)
            shown.push_back(frame.at(x, y));
    splash->getLogo()->setVisible(false);
    // Hiding the node changes no pixel by itself; the picture has to be drawn again before it is
    // compared.
    rovix::test::FramePixels::draw();
    int changed = 0;
    size_t i = 0;
    for (int y = logo.y0; y < logo.y1; ++y)
        for (int x = logo.x0; x < logo.x1; ++x)
            changed += rovix::test::FramePixels::distance(frame.at(x, y), shown[i++]) > 60;
    // More than a twentieth of the box must differ clearly: in a box of 200 by 100 pixels that is
    // over 1000 of 20000. The bar is low because a logo need not fill its box.
    EXPECT_GT(changed, (logo.x1 - logo.x0) * (logo.y1 - logo.y0) / 20) << "the logo does not show";
}

TEST(GameSceneStart, ARestartGoesStraightToTheTitleAndKeepsThePlayer) {
    GameHarness harness;
    harness.launchToTitle();
    harness.signIn("Kim");
    GameScene* first = harness.scene();
    first->restartGame(first);
    GameScene* second = harness.scene();
    // From here on the old layer serves only as an address to compare with, since the restart has
    // put another in its place.
    EXPECT_NE(second, first);
    // No frame was stepped since the restart, so the title is reached within the call itself and
    // the splash is left out altogether.
    EXPECT_EQ(harness.uiStatus(), UI_STATUS_TITLE);
    EXPECT_EQ(findChild<UI_Splash>(second), nullptr);
    EXPECT_TRUE(g_playerId.has_value());
    ASSERT_NE(g_user, nullptr);
    EXPECT_FALSE(g_user->isLoadedGameData()); // a fresh record, loaded again after the catalog
    harness.stepUntil([] { return g_user->isLoadedGameData(); });
    EXPECT_TRUE(g_user->isLoadedGameData());
}

TEST(GameSceneStart, LeaderboardBestsAreSubmittedWhenTheWatchIsShown) {
    struct Case {
        const char* name;
        float easy, normal, hard;
        std::vector<std::string> submitted; // "mode distance"
    };
    // Here -1 stands for a mode without a stored best, whose key is then not written at all. A
    // best of 0 is a real one and is submitted, as "1 0" in the last case shows.
    const Case cases[] = {{"no bests", -1, -1, -1, {}},
                          {"only a hard best", -1, -1, 3.2f, {"2 3.2"}},
                          {"all three", 1.5f, 0, 12, {"0 1.5", "1 0", "2 12"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a launch of its own, because the bests must be in the settings before
        // the watch appears and submits them.
        GameHarness harness;
        engine::UserDefault* settings = engine::UserDefault::getInstance();
        const float bests[] = {c.easy, c.normal, c.hard};
        const char* keys[] = {"KEY_MAX_EASY_DISTANCE", "KEY_MAX_NORMAL_DISTANCE", "KEY_MAX_HARD_DISTANCE"};
        for (int mode = 0; mode < 3; ++mode)
            if (bests[mode] != -1)
                settings->setFloatForKey(keys[mode], bests[mode]);
        harness.launchToTitle();
        std::vector<std::string> submitted;
        for (const auto& call : harness.host().callsNamed("submitReaderBoradScroe"))
            submitted.push_back(call.args[0] + " " + call.args[1]);
        // Comparing the whole lists also catches a mode submitted twice, out of order, or without
        // a best.
        EXPECT_EQ(submitted, c.submitted);
    }
}

class GameSceneAtTitle : public rovix::test::TitleFixture {
protected:
    void SetUp() override { boot(); }
};

TEST_F(GameSceneAtTitle, WatchButtonsActByTheUiStatus) {
    harness->signIn();
    constexpr bool kNewScene = true;
    // Each case: the status the watch is in, the button tapped where it is drawn, and what follows: the
    // status after the tap and whether the run restarted with a fresh root layer.
    const struct {
        const char* name;
        int status;
        const char* button;
        int statusAfter;
        bool sceneReplaced;
    } cases[] = {
        {"crash left", UI_STATUS_CRASH, "watchbody_btn_left", UI_STATUS_CRASH, false},
        {"crash right", UI_STATUS_CRASH, "watchbody_btn_right", UI_STATUS_CRASH, false},
        {"crash option", UI_STATUS_CRASH, "watchbody_btn_options", UI_STATUS_CRASH, false},
        {"splash option", UI_STATUS_SPLASH, "watchbody_btn_options", UI_STATUS_SPLASH, false},
        {"splash left", UI_STATUS_SPLASH, "watchbody_btn_left", UI_STATUS_SPLASH, false},
        {"result left", UI_STATUS_RESULT, "watchbody_btn_left", UI_STATUS_TITLE, kNewScene},
        {"result right", UI_STATUS_RESULT, "watchbody_btn_right", UI_STATUS_TITLE, kNewScene},
        {"result option", UI_STATUS_RESULT, "watchbody_btn_options", UI_STATUS_TITLE, kNewScene},
        {"title option", UI_STATUS_TITLE, "watchbody_btn_options", UI_STATUS_OPTION, false},
        {"game over option", UI_STATUS_GAME_OVER, "watchbody_btn_options", UI_STATUS_OPTION, false},
        {"rate option", UI_STATUS_RATE, "watchbody_btn_options", UI_STATUS_RATE, false},
    };
    // Taps at the drawn centre of the button, so the press takes the same way through hit testing
    // as a player's. A failed ASSERT leaves only this lambda, which therefore returns nothing, and
    // the cases go on.
    auto tap = [this](const char* button) {
        engine::Node* drawn = watch()->findByName(button);
        ASSERT_NE(drawn, nullptr) << button;
        harness->tap(GameHarness::centreOf(drawn));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameScene* before = scene();
        // Sets the status alone, with no run, crash or ranking screen behind it: the cases check
        // how the buttons choose by status and nothing else.
        before->setUiStatus(c.status);
        tap(c.button);
        EXPECT_EQ(scene() != before, c.sceneReplaced);
        EXPECT_EQ(scene()->getUiStatus(), c.statusAfter);
        // The option screen must exist exactly when the status says so, which also catches a
        // screen opened by a press that should have been ignored.
        EXPECT_EQ(watch()->getUiOptionScreen() != nullptr, c.statusAfter == UI_STATUS_OPTION);
        EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);

        // The fresh layer asks for the catalog and the record again, and presses are refused until
        // they are in, so the next case would fail if it began at once.
        if (c.sceneReplaced)
            harness->stepUntil(
                [] { return g_user->isLoadedGameData() && g_gameScene->getLoadingCount() == 0; });
        // Closing the screen here matters for the cases that follow, because they share the watch
        // and some of them expect no option screen.
        if (c.statusAfter == UI_STATUS_OPTION) {
            tap("watchbody_btn_options");
            EXPECT_EQ(watch()->getUiOptionScreen(), nullptr) << "the option button closes the options again";
        }
        scene()->setUiStatus(UI_STATUS_TITLE);
    }
}

TEST_F(GameSceneAtTitle, OptionScreenOpenedFromTheTitleReturnsToIt) {
    // The same handler opens and closes: the first call shows the options, the second removes them
    // and goes back to the status they were opened from.
    scene()->selectorOptionButton(nullptr);
    ASSERT_NE(watch()->getUiOptionScreen(), nullptr);
    EXPECT_EQ(watch()->getUiOptionScreen()->getPosition(), engine::Vec2(0, 0));
    scene()->selectorOptionButton(nullptr);
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_TITLE);
}

TEST_F(GameSceneAtTitle, ItemCheckAsksForSignInThenOpensTheShop) {
    scene()->selectorItemButton(nullptr);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_SIGN_IN);
    // With a popup up, the back key closes that popup and does not ask about leaving the game, so
    // the status falls to none and not to the exit popup.
    harness->pressKey(KeyCode::Back);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);

    harness->signIn();
    scene()->selectorItemButton(nullptr);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_ITEM_SHOP);
    harness->pressKey(KeyCode::Back);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);

    // The player is signed in with a loaded record by now, so only the crash status can be what
    // keeps the shop shut.
    scene()->setUiStatus(UI_STATUS_CRASH);
    scene()->selectorItemButton(nullptr);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
}

TEST_F(GameSceneAtTitle, ItemCheckAndStartRefuseAnUnloadedRecord) {
    // An id alone passes the sign-in check and fails the one for a loaded record, so a notice has
    // to come up in place of the sign-in popup.
    g_playerId = std::string("someone"); // signed in, but the record never loaded
    // Both handlers share one signature, which lets the same steps run through a member pointer;
    // the shop and the start must refuse in the same way.
    for (auto press : {&GameScene::selectorItemButton, &GameScene::selectorLeftButton}) {
        (scene()->*press)(nullptr);
        ASSERT_EQ(scene()->getPopupStatus(), POPUP_NOTICE);
        auto* notice = findChild<Popup_Notice>(scene());
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getText(), getLocalizedString("error_unload_game_data"));
        // The notice has to go before the next handler is tried. While one is up a second is
        // dropped, and the check would then read the old notice.
        harness->pressKey(KeyCode::Back);
    }
}

TEST_F(GameSceneAtTitle, BackKeyOpensAndClosesTheExitPopupButNotWhileBusy) {
    harness->pressKey(KeyCode::Back);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_EXIT_GAME);
    harness->pressKey(KeyCode::Back);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);

    // The busy indicator leaves the popup status at none, so the key handler has to check for it
    // separately; with the status alone to go by, the exit popup would open here.
    scene()->showLoadingPopup(scene(), nullptr);
    harness->pressKey(KeyCode::Back);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    scene()->hideLoadingPopup(scene());
    // Shows that the exit popup below comes from the back key itself and not from any key pressed
    // once the indicator is gone.
    harness->pressKey(KeyCode::Other);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    harness->pressKey(KeyCode::Back);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_EXIT_GAME);
}

// Past the title the back key acts by what the dial shows: it opens the options over a run and closes them,
// takes the result back to the title, and answers the rate question as its right button does.
TEST_F(GameSceneAtTitle, TheBackKeyActsByTheUiStatus) {
    harness->signIn();
    auto pressBack = [this] {
        // The back key is refused while the game is busy, and both a start and a restart leave
        // requests under way, so each press first waits for them.
        ASSERT_TRUE(harness->stepUntil([this] { return !scene()->isBusy(); }));
        harness->pressKey(KeyCode::Back);
    };
    scene()->selectorLeftButton(nullptr);
    ASSERT_TRUE(harness->stepUntil([this] { return scene()->getUiStatus() == UI_STATUS_PLAY; }));
    pressBack();
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_OPTION);
    ASSERT_NE(watch()->getUiOptionScreen(), nullptr);
    // The options opened over a run have the play screen as their sender, and closing them leads
    // back to the run and not to the title.
    EXPECT_EQ(watch()->getUiOptionScreen()->getSender(), watch()->getUiPlayScreen()) << "over the run";
    pressBack();
    EXPECT_EQ(watch()->getUiOptionScreen(), nullptr);
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_PLAY);

    // Brings up the ranking directly, without a crash before it; what counts for the key is the
    // result status that comes with it.
    watch()->showRankingScreen();
    ASSERT_EQ(scene()->getUiStatus(), UI_STATUS_RESULT);
    GameScene* result = scene();
    pressBack();
    EXPECT_NE(scene(), result) << "a fresh root layer";
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_TITLE);

    ASSERT_TRUE(harness->stepUntil([this] { return !scene()->isBusy(); }));
    watch()->showRateScreen();
    ASSERT_EQ(scene()->getUiStatus(), UI_STATUS_RATE);
    // One press does all that the checks below name: it removes the question, stores the answer
    // and returns to the title. It must not open the exit popup as well, though the title comes
    // next.
    pressBack();
    EXPECT_EQ(watch()->getUiRateScreen(), nullptr);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("KEY_RATE")) << "the answer is kept";
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_TITLE);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
}

TEST_F(GameSceneAtTitle, LoadingCountKeepsTheBusyIndicatorUntilTheLastHide) {
    // A hide too many must leave the count at 0. At -1 the next show would only bring it back to 0
    // and the count would stay one short.
    scene()->hideLoadingPopup(scene()); // without an indicator: nothing
    EXPECT_EQ(scene()->getLoadingCount(), 0);
    scene()->showLoadingPopup(scene(), nullptr);
    scene()->showLoadingPopup(scene(), "busy");
    EXPECT_EQ(scene()->getLoadingCount(), 2);
    // The second request raises the count but leaves the indicator as it is, so its text "busy" is
    // not shown. The count then goes from 2 to 1, which keeps the indicator, and to 0, which
    // removes it.
    EXPECT_EQ(scene()->getLoadingPopup()->getText(), std::nullopt); // the first request made it
    scene()->hideLoadingPopup(scene());
    EXPECT_NE(scene()->getLoadingPopup(), nullptr);
    scene()->hideLoadingPopup(scene());
    EXPECT_EQ(scene()->getLoadingPopup(), nullptr);
    EXPECT_EQ(scene()->getLoadingCount(), 0);
}

TEST_F(GameSceneAtTitle, ASecondNoticeIsDropped) {
    scene()->showNoticePopup("first", nullptr);
    scene()->showNoticePopup("second", nullptr);
    std::vector<Popup_Notice*> notices;
    // Collects every notice, because findChild stops at the first and would not see a second one
    // beneath or above it.
    for (engine::Node* child : scene()->getChildren())
        if (auto* notice = dynamic_cast<Popup_Notice*>(child))
            notices.push_back(notice);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->getText(), "first");
    notices[0]->selectorCloseButton(nullptr); // no handler: the notice closes itself
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
}

TEST_F(GameSceneAtTitle, PopupsRestoreThePopupStatusTheyFound) {
    scene()->showExitGamePopup();
    scene()->showNoticePopup("over the exit popup", nullptr);
    // Each popup keeps the status it found and puts it back when it closes, so the value runs
    // none, exit, notice, exit, none. This works out because the popups close in the reverse order
    // of their opening.
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NOTICE);
    scene()->hideNoticePopup();
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_EXIT_GAME);
    scene()->hideExitGamePopup();
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
}

// The table fixes who pays. An unlimited item comes first and costs nothing (energy stays 5, count
// stays 1), then energy pays (3 to 2, with the counted item left at 3), and only at energy 0 does
// the counted item go down (3 to 2). With none of these the run does not start and the low battery
// popup comes up.
TEST_F(GameSceneAtTitle, StartSpendsEnergyOrABatteryItem) {
    harness->signIn();
    struct Case {
        const char* name;
        int energy;
        int batterySlot; // -1: none in use
        int batteryCount;
        bool startsRun;
        int energyAfter, countAfter;
    };
    // Slot 6 holds a counted battery item, slot 9 the unlimited one.
    const Case cases[] = {
        {"energy left, no item", 3, -1, 0, true, 2, 0},
        {"energy left and a counted item: the energy pays", 3, 6, 3, true, 2, 3},
        {"no energy, no item", 0, -1, 0, false, 0, 0},
        {"no energy and an unlimited item", 0, 9, 1, true, 0, 1},
        {"no energy, a battery item of 3", 0, 6, 3, true, 0, 2},
        {"unlimited item with full energy", 5, 9, 1, true, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fetched anew for each case, since the restart at the end of the loop replaces the watch
        // and its screens.
        UI_BatteryScreen* battery = harness->scene()->getUiWatch()->getBatteryScreen();
        battery->setBatteryCount(c.energy);
        // Takes every battery slot out of use first, so an item left in use by an earlier case
        // cannot pay for this one.
        for (int slot = 5; slot <= 9; ++slot)
            g_user->setUsedFlag(slot, false);
        if (c.batterySlot >= 0) {
            g_user->setItemCount(c.batterySlot, c.batteryCount);
            g_user->setUsedFlag(c.batterySlot, true);
        }
        scene()->selectorLeftButton(nullptr);
        // Checked before any frame is stepped: the handler itself sends the save, and a refused
        // start sends nothing.
        EXPECT_EQ(engine::HttpClient::requestsInFlight() > 0, c.startsRun) << "the record is saved first";
        if (c.startsRun) {
            // The run begins only once the save is answered, so the status has to be waited for.
            ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
            EXPECT_NE(watch()->getUiPlayScreen(), nullptr);
        } else {
            // A few frames more, so that a run starting late after the refusal would be noticed.
            harness->step(5);
            EXPECT_EQ(scene()->getPopupStatus(), POPUP_LOW_BATTERY);
            EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_TITLE);
        }
        EXPECT_EQ(battery->getBatteryCount(), c.energyAfter);
        if (c.batterySlot >= 0) {
            EXPECT_EQ(g_user->getItemCount(c.batterySlot), c.countAfter);
        }
        // Back to a fresh title for the next case.
        scene()->restartGame(scene());
        // Both conditions are needed before the next case sets its counts, as a record that
        // arrives later could replace them.
        harness->stepUntil([] { return g_user->isLoadedGameData() && g_gameScene->getLoadingCount() == 0; });
    }
}

TEST_F(GameSceneAtTitle, PausingTheRunPausesTheWholePlayScreen) {
    harness->signIn();
    scene()->selectorLeftButton(nullptr);
    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
    UI_PlayScreen* play = watch()->getUiPlayScreen();
    // A plain node the play screen knows nothing about, so the pause has to reach its children in
    // general and not just the cars and other parts of its own.
    engine::Node* child = engine::Node::create();
    play->addChild(child);
    int ticks = 0;
    child->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::DelayTime::create(0.1f), engine::CallFunc::create([&ticks] { ++ticks; })})));
    scene()->selectorOptionButton(nullptr); // opening the options during a run pauses it
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_OPTION);
    EXPECT_TRUE(child->isPaused());
    harness->stepSeconds(1);
    EXPECT_EQ(ticks, 0);
    harness->pressKey(KeyCode::Back); // closes the options: the run goes on
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_PLAY);
    harness->stepSeconds(1);
    // One second holds ten periods of 0.1 s; nine are enough, which leaves room for one that falls
    // just behind the last frame.
    EXPECT_GE(ticks, 9);

    // A notice comes up over the options of the run; the option key (which no popup covers) closes the
    // options beneath it, and the run waits for the notice all the same.
    scene()->selectorOptionButton(nullptr);
    // Two things now hold the run, the options and the notice, and closing either one must not
    // resume it while the other is still up.
    scene()->showNoticePopup("Hello", nullptr);
    scene()->selectorOptionButton(nullptr);
    // The pause checked next proves something about the notice only when the options are really
    // gone.
    ASSERT_EQ(watch()->getUiOptionScreen(), nullptr);
    EXPECT_TRUE(child->isPaused()) << "the notice still holds the run";
    harness->pressKey(KeyCode::Back); // closes the notice
    // With the options closed before and the notice closed now, nothing holds the run any longer.
    EXPECT_FALSE(child->isPaused());
}

TEST_F(GameSceneAtTitle, ContinueAnimationHandsBackToTheRunAfterEightTenths) {
    harness->signIn();
    scene()->selectorLeftButton(nullptr);
    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
    // Puts the run into the crash state by hand, with the screen that belongs to it, since the
    // animation starts from there.
    scene()->setUiStatus(UI_STATUS_CRASH);
    watch()->showCreakScreen();
    // Counted before the animation starts, so the checks can tell that it adds exactly one node to
    // the root layer and takes it away again at the end.
    const size_t children = scene()->getChildrenCount();
    scene()->showContinueItemUseAnimation(scene());
    // The crash screen goes at once, while the status stays at crash until the animation is over.
    EXPECT_FALSE(watch()->isCreakScreenShown());
    EXPECT_EQ(scene()->getChildrenCount(), children + 1);
    // The two steps end at 0.75 s and 0.85 s, on either side of the eight tenths after which the
    // run goes on.
    harness->stepSeconds(0.75);
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_CRASH);
    harness->stepSeconds(0.1);
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_PLAY);
    EXPECT_EQ(scene()->getChildrenCount(), children);
}

TEST_F(GameSceneAtTitle, ExitFreesThePlayerAndEndsTheLoop) {
    harness->signIn();
    // Drops the calls made during the launch and the sign-in, so that what is found below was made
    // by the exit.
    harness->host().calls.clear();
    scene()->exitGame(scene());
    EXPECT_FALSE(g_playerId.has_value());
    EXPECT_EQ(g_user, nullptr);
    // True without another frame: the director has been told to end within the call.
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
    // Has to be an ASSERT, because back() on an empty list is undefined. The last call is the one
    // checked, as its value is what stays in force.
    ASSERT_FALSE(harness->host().callsNamed("setAlwayOnLcd").empty());
    EXPECT_EQ(harness->host().callsNamed("setAlwayOnLcd").back().args[0], "false");
}

TEST(GameSceneRequests, ARequestWithoutAnswerFailsOnTheTwentyFirstTick) {
    // Declared before the harness and so destroyed after it, which keeps the address valid for as
    // long as the game may use it.
    SilentServer silent;
    HarnessOptions options;
    // The usual server would answer the catalog request, so it is left out and the game is pointed
    // at the silent one.
    options.withServer = false;
    options.serverUrl = silent.url();
    GameHarness harness(options);
    harness.launch();
    // 120 frames are the two seconds of the splash. The steps must not wait for requests here, as
    // no answer will ever come.
    harness.stepWithoutWaiting(120); // splash; the watch asks for the catalog on this frame
    ASSERT_NE(g_baseData, nullptr);
    ASSERT_EQ(harness.uiStatus(), UI_STATUS_TITLE);
    // 1230 frames are 20.5 s and the 60 below bring it to 21.5 s. Both checks thus fall half a
    // second away from a tick, and the 21st lies between them.
    harness.stepWithoutWaiting(20 * 60 + 30); // twenty ticks and a half
    // The request is still open and nothing has been reported, so twenty ticks do not count as a
    // failure yet.
    EXPECT_FALSE(g_baseData->isAllResponsed());
    EXPECT_EQ(harness.popupStatus(), POPUP_NONE);
    harness.stepWithoutWaiting(60); // the 21st tick fails it
    EXPECT_EQ(harness.popupStatus(), POPUP_NOTICE);
    auto* notice = findChild<Popup_Notice>(harness.scene());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), getLocalizedString("error_network"));
}
