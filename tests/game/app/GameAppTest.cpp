/*
 * Runs the game through a GameHarness with a recording test host, and checks display set-up,
 * language choice, app lifecycle and sign-in. Tests bring the game to the splash or the title,
 * change the host's state or call a host function, and then read the globals, the scene and the
 * recorded calls. Time moves when the harness steps, so the tests decide what happens before and
 * after a frame.
 */
#include "GameHarness.h"

#include "app/GameApp.h"
#include "app/HostBridge.h"
#include "app/LocalizedString.h"
#include "data/User.h"
#include "scene/GameScene.h"
#include "widgets/UI_Button.h"

#include "engine/Director.h"

#include <gtest/gtest.h>

using rovix::test::GameHarness;
using rovix::test::HarnessOptions;
using rovix::test::TestHost;

TEST(GameAppDisplay, DesignHeightFollowsTheFrameAspect) {
    struct Case {
        const char* name;
        int frameWidth, frameHeight;
        float designHeight;
    };
    // The width stays 1920 and the height is 1920 × frame height / frame width. For 1024 × 768
    // that is 1920 × 768 / 1024 = 1440.
    const Case cases[] = {{"16:9 landscape", 1280, 720, 1080},
                          {"4:3 tablet", 1024, 768, 1440},
                          {"square watch", 320, 320, 1920},
                          {"portrait phone", 720, 1280, 3413.3333f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions options;
        options.frameWidth = c.frameWidth;
        options.frameHeight = c.frameHeight;
        options.withServer = false;
        GameHarness harness(options);
        // The height of 1280 passed here appears in no expected result, because the frame's shape
        // decides.
        harness.app().initDisplay(engine::Size(1920, 1280), false);
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        EXPECT_FLOAT_EQ(win.width, 1920);
        EXPECT_NEAR(win.height, c.designHeight, 0.01);
        EXPECT_FLOAT_EQ(g_fScreenScale, 1.0f);
    }
}

TEST(GameAppDisplay, WideScreenIsEveryRatioButFourByThreeAndSixtyFourByFortyFive) {
    struct Case {
        float width, height;
        bool wide;
    };
    // 1920 × 1440 and 1024 × 768 are 4:3, and 1920 × 1350 is 64:45. The order of the sides
    // matters: 1440 × 1920 is 3:4 and counts as wide, as do the square and the other upright
    // screen.
    const Case cases[] = {{1920, 1440, false}, {1920, 1350, false}, {1024, 768, false}, {1920, 1080, true},
                          {1920, 1920, true},  {1080, 1920, true},  {1440, 1920, true}, {1920, 1200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        EXPECT_EQ(isWideScreen(c.width, c.height), c.wide);
    }
}

TEST(GameAppLanguage, TagsMapToTheirTextFolder) {
    struct Case {
        const char* tag;
        const char* folder;
    };
    // A tag must match as a whole and in its exact case: "EN" and "pt-BR" fall back to English
    // although "en" and "pt" are known. Some short tags lead to a longer folder name, such as "zh"
    // to "zh-Hans".
    const Case cases[] = {{"en", "en"},           {"ko", "ko"},    {"zh", "zh-Hans"}, {"zh-Hans", "zh-Hans"},
                          {"zh-Hant", "zh-Hant"}, {"pt", "pt-PT"}, {"hi", "hi-IN"},   {"hi-IN", "hi-IN"},
                          {"se-NO", "se-NO"},     {"sl", "sl-SI"}, {"ar", "en"},      {"nb", "en"},
                          {"xx", "en"},           {"", "en"},      {"EN", "en"},      {"pt-BR", "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_STREQ(getTextFolderCode(getLanguageIndex(c.tag)), c.folder);
    }
    // This tag has an index of its own, yet its folder is the English one. The indices 32 and -1
    // give English too instead of failing.
    EXPECT_EQ(getLanguageIndex("nb"), 31);
    EXPECT_STREQ(getTextFolderCode(32), "en");
    EXPECT_STREQ(getTextFolderCode(-1), "en");
}

TEST(GameAppLaunch, LoadsTheStringsOfTheHostLanguage) {
    HarnessOptions options;
    options.language = "zh";
    options.withServer = false;
    GameHarness harness(options);
    harness.launch();
    EXPECT_EQ(getCurrentLanguage(), "zh-Hans");
    EXPECT_EQ(harness.uiStatus(), UI_STATUS_SPLASH);
}

TEST(GameAppLifecycle, BackgroundStopsTheLoopAndDropsKeepScreenOn) {
    GameHarness harness;
    harness.launchToTitle();
    // Drops the calls made during launch, so the count below covers the move to the background
    // alone.
    harness.host().calls.clear();
    harness.app().applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    ASSERT_EQ(harness.host().countOf("setAlwayOnLcd"), 1u);
    EXPECT_EQ(harness.host().callsNamed("setAlwayOnLcd")[0].args[0], "false");
    const double before = harness.seconds();
    // The loop is stopped, so ten steps must leave the game's time where it was.
    harness.step(10);
    EXPECT_EQ(harness.seconds(), before);
    harness.app().applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
}

TEST(GameAppLifecycle, ForegroundOnTheSplashNeverSignsInOrLoads) {
    GameHarness harness;
    harness.launch();
    // On the title this same flag starts a sign-in, as the next test shows, so here the splash
    // alone holds it back.
    harness.host().lastLogin = true;
    harness.app().applicationWillEnterForeground();
    EXPECT_EQ(harness.host().countOf("signInGoogle"), 0u);
    EXPECT_EQ(harness.host().countOf("isSignInGoogle"), 0u);
}

TEST(GameAppLifecycle, ForegroundAfterALastLoginSignsInSilently) {
    GameHarness harness;
    harness.launchToTitle();
    harness.host().lastLogin = true;
    // A remembered login without a current one is the state that calls for a sign-in. The host
    // records arguments as text, hence the comparison with "false".
    harness.host().signedIn = false;
    harness.app().applicationWillEnterForeground();
    auto signIns = harness.host().callsNamed("signInGoogle");
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(signIns[0].args[0], "false");
}

TEST(GameAppSignIn, EmptyTextsStillCountAsSignedInAndASecondSignInReplacesBoth) {
    GameHarness harness;
    harness.launchToTitle();
    hostSignIn("", "");
    // The optional tells a player with an empty id from no player at all, so code must test
    // has_value and not the text.
    ASSERT_TRUE(g_playerId.has_value());
    EXPECT_EQ(*g_playerId, "");
    EXPECT_EQ(*g_playerName, "");
    // No sign-out comes between, so the second player must overwrite both values.
    hostSignIn("p-2", "Second");
    EXPECT_EQ(*g_playerId, "p-2");
    EXPECT_EQ(*g_playerName, "Second");
}

TEST(GameAppSignIn, CallbacksFromAnotherThreadArriveOnTheNextFrame) {
    GameHarness harness;
    harness.launchToTitle();
    std::thread worker([] {
        hostSetChin(0);
        hostSetChin(37);
    });
    // After the join both calls have been made, yet the value is still 0, which shows that they
    // wait for a frame. The next step runs them in order, 0 and then 37, and leaves 37.
    worker.join();
    EXPECT_EQ(g_chin, 0);
    harness.step(1);
    EXPECT_EQ(g_chin, 37);
    // From the test's own thread the call takes effect at once, without a step. It also puts the
    // global back to 0 for later tests.
    hostSetChin(0);
    EXPECT_EQ(g_chin, 0);
}

TEST(GameAppSignIn, SignInLoadsTheRecordFromTheServer) {
    GameHarness harness;
    harness.launchToTitle();
    harness.signIn("Ana");
    // No stepping is needed here: when signIn returns, the record is loaded and the loading count
    // is back at 0.
    ASSERT_TRUE(g_user);
    EXPECT_TRUE(g_user->isLoadedGameData());
    EXPECT_EQ(harness.scene()->getLoadingCount(), 0);
    EXPECT_EQ(harness.popupStatus(), POPUP_NONE);
}

// The busy indicator that signInGoogle raises goes again whatever the host answers and whenever it does:
// within the call (before the queued show has run) or on a later frame, for a sign-in started from an action
// step (the silent one after the catalog) and from a button.
TEST(GameAppSignIn, TheBusyIndicatorOfASignInGoesWhenTheHostAnswersAtOnceOrLater) {
    enum class Answer { SignOutAtOnce, SignOutLater, SignInAtOnce };
    struct Case {
        bool fromButton;
        Answer answer;
    };
    // A row takes a fresh harness, so no indicator or recorded call carries over to the next.
    for (const Case c : {Case{false, Answer::SignOutAtOnce}, Case{false, Answer::SignOutLater},
                         Case{true, Answer::SignOutAtOnce}, Case{true, Answer::SignOutLater},
                         Case{true, Answer::SignInAtOnce}}) {
        SCOPED_TRACE(testing::Message()
                     << "from a button " << c.fromButton << ", answer " << static_cast<int>(c.answer));
        GameHarness harness;
        TestHost& host = harness.host();
        if (c.answer == Answer::SignOutAtOnce) {
            // The host runs this inside the sign-in call, so the sign-out arrives before the
            // caller has returned.
            host.answerSignIn = [](bool) { hostSignOut(); };
        } else if (c.answer == Answer::SignInAtOnce) {
            // The account is registered with the server first, so the load that follows the
            // sign-in has a record to find.
            const rovix::test::DeviceAccount account =
                harness.server()->registerDevice("answer-at-once-0001", "Quick");
            // The account is captured by value because the local one ends with this block, long
            // before the handler runs. Token and signed-in state are set before hostSignIn, so the
            // host already agrees when the game reacts.
            host.answerSignIn = [&host, account](bool) {
                host.token = account.token;
                host.signedIn = true;
                hostSignIn(account.playerId.c_str(), account.playerName.c_str());
            };
        }
        // Exactly one call counts, so a repeated sign-in fails the check below.
        const auto signInStarted = [&host] { return host.countOf("signInGoogle") == 1; };
        if (c.fromButton) {
            harness.launchToTitle();
            UI_Button* button = UI_Button::allocUI_ButtonWithImage(
                "watchbody_btn_share", [](engine::Node*) { signInGoogle(true); }, "");
            button->setPosition(960, 600);
            harness.scene()->addChild(button, 100);
            harness.tap(GameHarness::centreOf(button));
        } else {
            host.lastLogin = true; // the completion check of the catalog signs in, from its action step
            harness.launch();
            ASSERT_TRUE(harness.stepUntil(signInStarted));
        }
        ASSERT_TRUE(signInStarted());
        if (c.answer == Answer::SignOutLater) {
            // These frames let the queued show run, so the sign-out has a visible indicator to
            // remove.
            harness.step(2);
            ASSERT_NE(harness.scene()->getLoadingPopup(), nullptr) << "the show ran before the answer";
            hostSignOut();
        }
        // The result of the wait is not used; if the indicator stayed up, the two checks below
        // fail.
        harness.stepUntil([] { return g_gameScene->getLoadingCount() == 0; }, 5);
        EXPECT_EQ(harness.scene()->getLoadingPopup(), nullptr);
        EXPECT_EQ(harness.scene()->getLoadingCount(), 0);
        // After a sign-in the loaded record is the proof. After a sign-out the Back key must open
        // the exit popup, which shows that input is accepted again.
        if (c.answer == Answer::SignInAtOnce) {
            EXPECT_TRUE(g_user->isLoadedGameData());
        } else {
            harness.pressKey(engine::KeyCode::Back); // ignored while the indicator is up
            EXPECT_EQ(harness.popupStatus(), POPUP_EXIT_GAME);
        }
    }
}
