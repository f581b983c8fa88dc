/*
 * Runs the real game in a GameHarness, brings it to a known moment and compares the JSON from
 * StateDump::make with the game's own getters or with fixed expectations. Each test builds its own
 * harness and moves the game on by stepping simulated time, pressing keys through an InputRouter
 * or calling the watch and scene directly. A dump is a snapshot, so a test takes a new one after a
 * change it wants to see. Button points and panel boxes are checked by use: the points are tapped,
 * and the boxes are compared with the pixels that change when a panel is hidden.
 */
#include "StateDump.h"
#include "InputRouter.h"
#include "WatchKeys.h"

#include "FramePixels.h"
#include "GameHarness.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"
#include "data/User.h"
#include "run/Config.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "screens/UI_BatteryScreen.h"
#include "screens/UI_TimeScreen.h"
#include "watch/UI_Watch.h"

#include "engine/Director.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using rovix::desktop::InputRouter;
using rovix::desktop::StateDump;
using rovix::test::FramePixels;
using rovix::test::GameHarness;
using Json = nlohmann::ordered_json;

namespace {

Json dump() {
    return StateDump::make(nullptr);
}

// The settings store as the dump should show it: every key, its stored value.
Json storedSettings() {
    // Starts as an object, not the default null, so that an empty store would still compare as {}.
    Json settings = Json::object();
    engine::UserDefault::getInstance()->forEach(
        [&settings](const std::string& key, const std::string& value) {
            // Stored values are JSON text and are parsed to compare as typed values; text that
            // does not parse throws and fails the test.
            settings[key] = Json::parse(value);
        });
    return settings;
}

engine::Vec2 buttonPoint(const Json& state, const char* name) {
    // at() throws on a missing name, so an unlisted button fails the test rather than giving a
    // point to tap that means nothing.
    const Json& button = state.at("buttons").at(name);
    return {button.at("x").get<float>(), button.at("y").get<float>()};
}

} // namespace

TEST(StateDump, OnTheSplashOnlyTheRootLayerIsShown) {
    GameHarness game;
    game.launch();
    game.stepSeconds(0.5);
    const Json state = dump();
    EXPECT_EQ(state["uiStatus"], UI_STATUS_SPLASH);
    EXPECT_EQ(state["popupStatus"], POPUP_NONE);
    EXPECT_EQ(state["popups"], Json::array());
    // Absence is tested with contains(), because operator[] on a const Json requires the key to
    // exist.
    EXPECT_FALSE(state.contains("screens")) << "no watch yet, so no dial screens";
    EXPECT_FALSE(state.contains("run"));
    EXPECT_NEAR(state["time"].get<double>(), game.seconds(), 1e-6);
    EXPECT_EQ(state["signedIn"], false);
    // Without a player the member is still there and holds null, unlike "screens" and "run", which
    // are left out altogether.
    EXPECT_TRUE(state["playerId"].is_null());
}

TEST(StateDump, OnTheTitleTheMembersMatchTheGame) {
    GameHarness game;
    game.launchToTitle();
    const Json state = dump();
    EXPECT_EQ(state["uiStatus"], game.uiStatus());
    EXPECT_EQ(state["uiStatus"], UI_STATUS_TITLE);
    EXPECT_EQ(state["loadingCount"], game.scene()->getLoadingCount());
    EXPECT_EQ(state["screens"], Json::array({"title"}));
    EXPECT_EQ(state["option"]["sound"], g_option->getSoundValue());
    EXPECT_EQ(state["option"]["mode"], g_option->getMode());
    EXPECT_EQ(state["option"]["backlight"], g_option->isOnBackLight());
    EXPECT_EQ(state["config"]["laneChange"], g_config->isLaneChange());
    EXPECT_EQ(state["user"]["loaded"], false);
    ASSERT_EQ(state["user"]["items"].size(), static_cast<std::size_t>(User::kSlotCount));
    EXPECT_EQ(state["settings"], storedSettings());
    // Two empty objects would pass the comparison above, so the store must also be shown to hold
    // something.
    EXPECT_FALSE(state["settings"].empty());

    // Every watch button is where the game placed it: tapping the dump's point presses it.
    game.tap(buttonPoint(state, "watchbody_btn_options"));
    game.stepSeconds(0.5);
    EXPECT_EQ(game.uiStatus(), UI_STATUS_OPTION);
    // The option screen is added after the title, which stays in the list.
    EXPECT_EQ(dump()["screens"], Json::array({"title", "option"}));
}

TEST(StateDump, TheBatteryAndTheResultAndRateScreensShowUp) {
    GameHarness game;
    game.launchToTitle();
    // Json is ordered_json, whose objects are equal only when their members come in the same
    // order, so "count" has to be written before "remaining".
    EXPECT_EQ(dump()["battery"], Json({{"count", 5}, {"remaining", 0}}));
    UI_BatteryScreen* battery = game.scene()->getUiWatch()->getBatteryScreen();
    battery->setBatteryCount(3);
    // The start is set 100 seconds back and 200 are expected to remain, which makes the whole
    // period 300 seconds.
    battery->setLastStartTime(getSystemTimeWithSec() - 100);
    battery->reflashTime(nullptr);
    EXPECT_EQ(dump()["battery"], Json({{"count", 3}, {"remaining", 200}}));

    game.scene()->getUiWatch()->showRateScreen();
    EXPECT_EQ(dump()["screens"], Json::array({"title", "rate"}));
    // Hidden before the ranking opens, so the next dump also shows that a closed screen leaves the
    // list.
    game.scene()->getUiWatch()->hideRateScreen();
    game.scene()->getUiWatch()->showRankingScreen();
    EXPECT_EQ(dump()["screens"], Json::array({"title", "ranking"}));
}

TEST(StateDump, PopupsAndTheSignedInPlayerShowUp) {
    GameHarness game;
    game.launchToTitle();
    InputRouter input(game.app(), {});

    // The item shop key without a player opens the sign-in popup, as the shop button does.
    input.pressKey(engine::KeyCode::I);
    game.step();
    Json state = dump();
    EXPECT_EQ(state["popupStatus"], POPUP_SIGN_IN);
    EXPECT_EQ(state["popups"], Json::array({"Popup_SignIn"}));
    EXPECT_FALSE(rovix::desktop::WatchKeys::buttonsReachable()) << "the popup covers the watch";

    // The back key goes through the Director like a real key, and closes it.
    input.pressKey(engine::KeyCode::Back);
    game.stepSeconds(1);
    EXPECT_EQ(dump()["popups"], Json::array());

    const rovix::test::DeviceAccount account = game.signIn();
    // The earlier dump does not follow the game, so it is taken again after the sign-in.
    state = dump();
    EXPECT_EQ(state["signedIn"], true);
    EXPECT_EQ(state["playerId"], account.playerId);
    EXPECT_EQ(state["user"]["loaded"], true);
}

TEST(StateDump, WatchKeysPressOnlyWhatAFingerCouldReach) {
    GameHarness game;
    game.launch();
    InputRouter input(game.app(), {});
    // On the splash there is no watch to press.
    input.pressKey(engine::KeyCode::O);
    game.step();
    EXPECT_EQ(game.uiStatus(), UI_STATUS_SPLASH);

    ASSERT_TRUE(game.stepUntil([&game] { return game.uiStatus() == UI_STATUS_TITLE; }));
    game.stepSeconds(1);
    // Options open on the key's release, as the button does on the finger's.
    engine::InputEvent press;
    // The event is built by hand so that press and release fall in different frames, with a check
    // between them that the press alone opens nothing.
    press.type = engine::InputEvent::Type::KeyPressed;
    press.key = engine::KeyCode::O;
    input.handle(press);
    game.step();
    EXPECT_EQ(game.uiStatus(), UI_STATUS_TITLE);
    // The same event object is sent again with only its type changed; the key is still O.
    press.type = engine::InputEvent::Type::KeyReleased;
    input.handle(press);
    game.stepSeconds(0.5);
    EXPECT_EQ(game.uiStatus(), UI_STATUS_OPTION);
}

TEST(StateDump, ARunShowsItsLiveValuesAndEveryCar) {
    GameHarness game;
    game.launchToTitle();
    UI_Watch* watch = game.scene()->getUiWatch();
    watch->startGame(watch);
    // Fetched only once the run has started, and not used after showRankingScreen() below, when
    // the dump no longer has a "run".
    UI_PlayScreen* play = watch->getUiPlayScreen();
    Json state = dump();
    EXPECT_EQ(state["screens"], Json::array({"play"}));
    EXPECT_EQ(state["run"]["started"], false);
    EXPECT_EQ(state["run"]["cars"], Json::array());

    game.stepSeconds(UI_PlayScreen::kStartSeconds);
    // Cars that came up during the start are removed first, because the list is later compared as
    // a whole. Each removal must shorten the list or the loop would not end.
    while (!play->getCars().empty())
        play->removeCar(play->getCars().back().get());
    // The arguments are lane, row and crazy: (0, 2, false) must come out as lane 0, row 2, not
    // crazy. No step follows before the dump, so the cars are still where they were put.
    play->addCarAt(0, 2, false);
    play->addCarAt(2, 0, true);
    play->selectorRightButton(nullptr);
    state = dump();
    // The order counts as well: cars are expected in the order they were added.
    const Json expectedCars = Json::array(
        {{{"lane", 0}, {"row", 2}, {"crazy", false}}, {{"lane", 2}, {"row", 0}, {"crazy", true}}});
    EXPECT_EQ(state["run"]["started"], true);
    EXPECT_EQ(state["run"]["speed"], 20);
    EXPECT_EQ(state["run"]["playerLane"], 2);
    EXPECT_EQ(state["run"]["lineStyle"], 0);
    EXPECT_EQ(state["run"]["carType"], 0);
    EXPECT_EQ(state["run"]["noticePending"], false);
    EXPECT_EQ(state["run"]["levelUpPending"], false);
    // With no notice or crash the members are present and null, so a reader can tell "nothing now"
    // from "no run".
    EXPECT_EQ(state["run"]["notice"], nullptr);
    EXPECT_EQ(state["run"]["crashedCar"], nullptr);
    EXPECT_EQ(state["run"]["linesRunning"], true);
    EXPECT_EQ(state["run"]["cars"], expectedCars);

    // A level-up notice on the empty road, then a crash.
    while (!play->getCars().empty())
        play->removeCar(play->getCars().back().get());
    g_config->setDistance(5);
    // The wait ends as soon as the notice exists, which is why it is still expected at row 0.
    ASSERT_TRUE(game.stepUntil([play] { return play->getNoticeLevelUp() != nullptr; }));
    EXPECT_EQ(dump()["run"]["notice"], (Json{{"name", "notice_levelup"}, {"row", 0}}));
    // The level-up has to be over before the car is placed, so that the crash is checked apart
    // from it.
    ASSERT_TRUE(game.stepUntil([play] { return !play->isLevelUpPending(); }));
    // The car goes into the player's own lane, and the move pass is called directly so the crash
    // happens without waiting for a step. The expected lane is 1, not the 2 of the earlier dump,
    // so the position must be read here and not assumed.
    play->addCarAt(play->getCarPosition(), 3, false);
    play->runMovePass();
    state = dump();
    EXPECT_EQ(state["uiStatus"], UI_STATUS_CRASH);
    EXPECT_EQ(state["run"]["crashedCar"], (Json{{"lane", 1}, {"row", 3}}));
    EXPECT_EQ(state["run"]["linesRunning"], false);

    watch->showRankingScreen();
    EXPECT_FALSE(dump().contains("run")) << "only while a play screen exists";
}

TEST(StateDump, PopupButtonsAreListedWhereTheyAreDrawnOnceTheyHaveDroppedIn) {
    GameHarness game;
    // Stops at launch() instead of going to the title, to see the dump while the catalog is not
    // yet in.
    game.launch();
    EXPECT_EQ(dump()["catalogReady"], false);
    ASSERT_TRUE(
        game.stepUntil([] { return dump()["catalogReady"] == true && g_gameScene->getLoadingCount() == 0; }));

    game.scene()->selectorItemButton(nullptr); // no player yet: the sign-in question
    // Dumped without a step after the popup opens: its buttons must not be listed before they are
    // where a tap would find them.
    EXPECT_FALSE(dump()["buttons"].contains("Popup_SignIn.yes")) << "still to drop in";
    game.stepSeconds(1.5);
    const Json state = dump();
    for (const char* name : {"Popup_SignIn.yes", "Popup_SignIn.cancel"}) {
        SCOPED_TRACE(name);
        // An assertion, since the const lookup below may not be made with a missing key.
        ASSERT_TRUE(state["buttons"].contains(name));
        EXPECT_EQ(state["buttons"][name]["enabled"], true);
    }
    EXPECT_TRUE(state["buttons"].contains("watchbody_btn_left")) << "the watch's buttons stay listed";
    game.tap(buttonPoint(state, "Popup_SignIn.yes"));
    EXPECT_EQ(game.host().countOf("signInGoogle"), 1u);
    EXPECT_EQ(game.popupStatus(), POPUP_NONE);
}

TEST(StateDump, TheShopListsTheButtonsOfTheCardsInSight) {
    GameHarness game;
    game.launchToTitle();
    game.signIn();
    game.scene()->selectorItemButton(nullptr);
    // No step is made after opening the shop, unlike with the sign-in popup above: its buttons are
    // expected in the list at once.
    const Json buttons = dump()["buttons"];
    EXPECT_TRUE(buttons.contains("Popup_ItemShop.exit"));
    EXPECT_TRUE(buttons.contains("ItemCard.0.buy"));
    EXPECT_FALSE(buttons.contains("ItemCard.0.use")) << "a link card has no use button";
    EXPECT_EQ(buttons["ItemCard.1.buy"]["enabled"], false) << "a free item is not bought";
    EXPECT_EQ(buttons["ItemCard.2.buy"]["enabled"], true);
    EXPECT_FALSE(buttons.contains("ItemCard.14.buy")) << "scrolled out of sight";

    // A script taps what a player sees: the buy button of the three-continue card grants it.
    game.tap(buttonPoint(dump(), "ItemCard.2.buy"));
    EXPECT_EQ(g_user->getItemCount(2), 3);
}

// A script cuts the strip's panels out of a screenshot by these boxes: each must hold every pixel its
// panel draws, at a shape where the watch is scaled down as well as at the default one.
TEST(StateDump, TheBoxesHoldWhatTheStripsPanelsDraw) {
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1680, 720}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        rovix::test::HarnessOptions options;
        options.frameWidth = width;
        options.frameHeight = height;
        GameHarness game(options);
        game.launchToTitle();
        game.stepSeconds(1);
        UI_Watch* watch = game.scene()->getUiWatch();
        const Json boxes = dump()["boxes"];
        FramePixels frame(game.view());
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        const struct {
            const char* name;
            engine::Node* node;
        } parts[] = {{"clock", watch->getTimeScreen()}, {"battery", watch->getBatteryScreen()}};
        for (const auto& part : parts) {
            SCOPED_TRACE(part.name);
            const Json& box = boxes.at(part.name);
            // The box in pixels, one pixel of slack for rounding.
            const float scale = frame.width() / win.width;
            // The dump measures y upwards from the bottom and pixel rows count down from the top,
            // so the box is flipped. With a window 1080 high and a scale of 2/3, a box at y 900
            // with height 90 spans rows (1080 - 900 - 90) * 2/3 = 60 to (1080 - 900) * 2/3 = 120.
            const FramePixels::Box inPixels =
                FramePixels::Box{
                    static_cast<int>(box["x"].get<float>() * scale),
                    static_cast<int>((win.height - box["y"].get<float>() - box["height"].get<float>()) *
                                     scale),
                    static_cast<int>((box["x"].get<float>() + box["width"].get<float>()) * scale),
                    static_cast<int>((win.height - box["y"].get<float>()) * scale)}
                    .grown(1);
            FramePixels::draw();
            // The picture is copied because frame is read again after the second draw. Pixels are
            // stored row by row, which the index y * width + x below relies on.
            std::vector<engine::Color4B> shown;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    shown.push_back(frame.at(x, y));
            // The game is not stepped between the two draws, so hiding the node is the only change
            // and the pixels that differ are the ones it draws.
            part.node->setVisible(false);
            FramePixels::draw();
            // A pixel counts only when its colours are more than 8 apart, and then goes to one of
            // the two counters by whether the grown box contains it.
            int inside = 0, outside = 0;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    if (FramePixels::distance(shown[static_cast<size_t>(y * frame.width() + x)],
                                              frame.at(x, y)) > 8)
                        ++(inPixels.contains(x, y) ? inside : outside);
            // Shown again before the next part, so that every comparison starts from the full
            // picture.
            part.node->setVisible(true);
            // Without this lower bound a node that draws nothing would pass, as it would leave no
            // pixels outside either.
            EXPECT_GT(inside, 100) << "the box misses what the node draws";
            EXPECT_EQ(outside, 0) << "pixels the node draws outside its box";
        }
    }
}
