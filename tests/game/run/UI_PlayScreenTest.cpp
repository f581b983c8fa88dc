#include "FramePixels.h"
#include "ReferencePicture.h"
#include "RunFixture.h"
#include "TestPaths.h"

#include "data/User.h"
#include "run/ObjCar.h"
#include "run/ObjNotice.h"
#include "run/ObjNoticeLevelUp.h"
#include "run/UI_ControlPad.h"
#include "widgets/KmAtlas.h"

#include "engine/Director.h"
#include "engine/FrameStep.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/sdl/OffscreenView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using engine::Node;
using engine::Sprite;
using rovix::test::GameHarness;

namespace {

// Expected positions are written in layout units times this factor. Bare figures such as 816, 200
// or 48 are in the scaled units already and must not be multiplied again.
constexpr float kScale = 4; // the layout scale

// One car's place in an expected grid. The before and after lists of a case describe the same car
// at the same index.
struct Cell {
    int lane, row; // row -1: the car has left the road
};

// Adds to the shared run fixture a way to tell the notices apart by their picture, since the tests
// have to know which of them is on the road.
class UI_PlayScreenTest : public rovix::test::RunFixture {
protected:
    // The frame-name stem of the pictures a notice shows, or "" when none of the notices' stems.
    static std::string noticeStem(const ObjNotice* notice) {
        static const char* const stems[] = {"notice_great", "notice_awesome", "notice_crazy", "notice_ohgod",
                                            "notice_levelup"};
        // The pictures sit two levels down: the notice's first child is a container, whose first
        // child is the sprite compared. at() throws if either level is empty, which fails the test
        // instead of reading past the end.
        const Node* container = notice->getChildren().at(0);
        const auto* first = static_cast<const Sprite*>(container->getChildren().at(0));
        // The match is on frame 0 of each stem, so the first sprite has to be showing its _0
        // picture.
        for (const char* stem : stems)
            if (shows(first, (std::string(stem) + "_0.png").c_str()))
                return stem;
        return "";
    }
};

TEST_F(UI_PlayScreenTest, TheScreenLaysOutBackdropRoadPadAndThePlayersCar) {
    // Set before the screen is built, because the check further down expects the backlight to be
    // visible without any call to setBackLightScreen.
    g_option->setBackLight(true);
    UI_PlayScreen* screen = startRun();
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_PLAY);
    EXPECT_FLOAT_EQ(screen->getContentSize().width, 239 * kScale);
    EXPECT_FLOAT_EQ(screen->getContentSize().height, 191 * kScale);

    // The size is asserted before the entries are used by index. The order matters as well: road,
    // pad and player's car are expected in exactly this sequence after the backdrop.
    const std::vector<Node*> children = screen->getChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]->getName(), "backdrop");
    EXPECT_EQ(children[1], screen->getRoadLayer());
    EXPECT_EQ(children[2], static_cast<Node*>(screen->getControlPad()));
    EXPECT_EQ(children[3], static_cast<Node*>(screen->getPlayerCar()));

    Node* backdrop = children[0];
    // The cast cuts the fraction off after the 2 is added. A middle width of 956, for example,
    // gives 2276 / 200 + 2 = 13.38, so 13 tiles.
    const int tiles = static_cast<int>((watch()->getMiddleWidth() + 1320) / 200 + 2);
    EXPECT_EQ(backdrop->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(backdrop->getPositionX(), 239 * kScale / 2);
    EXPECT_FLOAT_EQ(backdrop->getContentSize().width, 200.0f * static_cast<float>(tiles));
    EXPECT_FLOAT_EQ(backdrop->getContentSize().height, 816);
    Node* backlight = backdrop->getChildByName("backlight");
    ASSERT_NE(backlight, nullptr);
    // The backlight node is itself a child of the backdrop, hence the one on top of the tiles. It
    // holds as many children of its own as there are tiles.
    EXPECT_EQ(backdrop->getChildrenCount(), static_cast<size_t>(tiles) + 1);
    EXPECT_EQ(backlight->getChildrenCount(), static_cast<size_t>(tiles));
    EXPECT_TRUE(backlight->isVisible()) << "the backlight option was on";
    screen->setBackLightScreen(false);
    EXPECT_FALSE(backlight->isVisible());

    Node* road = screen->getRoadLayer();
    EXPECT_FLOAT_EQ(road->getContentSize().width, 501 * kScale);
    EXPECT_FLOAT_EQ(road->getContentSize().height, 816);
    // At -524, with half the road's width of 2004 added, the result is 478, the same x at which
    // the player's car is expected. This is the road's place for the centre lane.
    EXPECT_FLOAT_EQ(road->getPositionX(), -131 * kScale);
    EXPECT_FLOAT_EQ(road->getPositionY(), 0);
    EXPECT_EQ(screen->getCarPosition(), 1);

    UI_ControlPad* pad = screen->getControlPad();
    EXPECT_FLOAT_EQ(pad->getPositionX(), (239 * kScale - pad->getContentSize().width) / 2);
    EXPECT_FLOAT_EQ(pad->getPositionY(), 4 * kScale);

    // The player's car: centred on the dial's bottom, above the pad's base line and below every row-3 car.
    Sprite* car = screen->getPlayerCar();
    ASSERT_TRUE(shows(car, "player_car.png"));
    EXPECT_FLOAT_EQ(car->getPositionX(), 239 * kScale / 2);
    EXPECT_EQ(car->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_GT(car->getPositionY(), pad->getPositionY());
    // The anchor's y is 0, so the position is the car's bottom edge and adding the height gives
    // its top. The limit is 46 * 4 + 48 = 232.
    const float carTop = car->getPositionY() + car->getContentSize().height;
    EXPECT_LE(carTop, 46 * kScale + 48) << "the row-3 pictures leave their lowest 48 pixels to it";
}

TEST_F(UI_PlayScreenTest, TheStartSequenceRunsThreeSecondsThenTheChainsBegin) {
    UI_PlayScreen* screen = startRun();
    const double built = harness->seconds();
    Node* road = screen->getRoadLayer();
    auto* lamp = dynamic_cast<Sprite*>(road->getChildByName("signalLamp"));
    auto* ready = dynamic_cast<Sprite*>(road->getChildByName("signalReady"));
    auto* countdown = dynamic_cast<Sprite*>(road->getChildByName("signalCountdown"));
    auto* start = dynamic_cast<Sprite*>(road->getChildByName("signalStart"));
    auto* sweep = dynamic_cast<Sprite*>(screen->getControlPad()->getChildByName("gaugeSweep"));
    ASSERT_TRUE(lamp && ready && countdown && start && sweep);
    EXPECT_FLOAT_EQ(lamp->getPositionX(), (501 * kScale - lamp->getContentSize().width) / 2);
    EXPECT_FLOAT_EQ(lamp->getPositionY(), 110 * kScale);
    EXPECT_FLOAT_EQ(countdown->getPositionX(), 501 * kScale / 2);
    EXPECT_EQ(countdown->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(sweep->getPositionX(), 10 * kScale);

    struct Moment {
        double at;
        const char* lamp;
        bool ready;
        const char* countdown; // null: hidden
        bool start;
        const char* sweep; // the gauge sweeps four times, 0.5 s each, from 1.0 s
    };
    const Moment moments[] = {
        {0.25, "signal_lamp_0.png", true, "dot.png", false, "speedgage_00.png"},
        {0.75, "signal_lamp_0.png", false, "dot.png", false, "speedgage_00.png"},
        {1.25, "signal_lamp_1.png", false, "signal_3.png", false, "speedgage_05.png"},
        {1.75, "signal_lamp_2.png", false, "signal_2.png", false, "speedgage_05.png"},
        {2.25, "signal_lamp_3.png", false, "signal_1.png", false, "speedgage_05.png"},
        {2.75, "signal_lamp_3.png", false, nullptr, true, "speedgage_05.png"},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        harness->stepSeconds(built + m.at - harness->seconds());
        EXPECT_TRUE(shows(lamp, m.lamp));
        EXPECT_EQ(ready->isVisible(), m.ready);
        EXPECT_EQ(countdown->isVisible(), m.countdown != nullptr);
        if (m.countdown) {
            EXPECT_TRUE(shows(countdown, m.countdown));
        }
        EXPECT_EQ(start->isVisible(), m.start);
        EXPECT_TRUE(shows(sweep, m.sweep));
        EXPECT_FALSE(screen->isStarted());
    }
    EXPECT_FALSE(screen->getControlPad()->getSpeedAtlas()->isVisible());
    screen->selectorLeftButton(nullptr);
    EXPECT_EQ(screen->getCarPosition(), 1) << "no steering before the start";

    harness->stepSeconds(built + 3.0 - harness->seconds());
    EXPECT_TRUE(screen->isStarted());
    for (const char* name : {"signalLamp", "signalReady", "signalCountdown", "signalStart"})
        EXPECT_EQ(road->getChildByName(name), nullptr) << name;
    EXPECT_EQ(screen->getControlPad()->getChildByName("gaugeSweep"), nullptr);
    EXPECT_TRUE(screen->getControlPad()->getSpeedAtlas()->isVisible());
    EXPECT_TRUE(screen->getControlPad()->getDistanceAtlas()->isVisible());
    EXPECT_FLOAT_EQ(g_config->getCurrentSpeed(), 20) << "the first speed step runs at once";
    EXPECT_EQ(screen->getTrafficTicks(), 1) << "so does the first traffic tick";

    std::vector<double> beeps;
    bool music = false;
    for (const engine::AudioCall& call : harness->audioCalls()) {
        if (call.operation == "playEffect" && call.path.find("fx_signal.mp3") != std::string::npos)
            beeps.push_back(call.seconds - built);
        music = music || (call.operation == "playBackgroundMusic" &&
                          call.path.find("bgm_game_0.mp3") != std::string::npos && call.loop);
    }
    ASSERT_EQ(beeps.size(), 4u);
    for (size_t i = 0; i < beeps.size(); ++i)
        EXPECT_NEAR(beeps[i], 1.0 + 0.5 * static_cast<double>(i), 1e-6);
    EXPECT_TRUE(music) << "the game music at the default sound level";
}

// Below sound level 2 the run starts in silence; from level 2 on the game music loops.
TEST_F(UI_PlayScreenTest, TheGameMusicAfterTheStartLightsFollowsTheSoundLevel) {
    for (int sound : {0, 1, 2, 5}) {
        SCOPED_TRACE(sound);
        harness.reset(); // one game at a time
        harness = std::make_unique<GameHarness>();
        harness->launchToTitle();
        g_option->setSoundValue(sound);
        startRun();
        const size_t before = harness->audioCalls().size();
        harness->stepSeconds(UI_PlayScreen::kStartSeconds);
        std::string last; // the last background-music call since the screen was built
        for (size_t i = before; i < harness->audioCalls().size(); ++i) {
            const engine::AudioCall& call = harness->audioCalls()[i];
            if (call.operation == "playBackgroundMusic")
                last = std::filesystem::path(call.path).filename().string();
            else if (call.operation == "stopBackgroundMusic")
                last = "stop";
        }
        EXPECT_EQ(last, sound < 2 ? "stop" : "bgm_game_0.mp3");
    }
}

// A regression guard for the order of the chain: each step waits for the delay of the speed it found.
TEST_F(UI_PlayScreenTest, TheSpeedStepsFollowTheScheduleFromTheStartAndEndAt200) {
    startedRun();
    const double started = harness->seconds();
    struct Step {
        double at;
        float speed;
    };
    std::vector<Step> steps = {{0, g_config->getCurrentSpeed()}};
    while (harness->seconds() - started < 45) {
        drive(engine::kFrameSeconds);
        ASSERT_EQ(harness->uiStatus(), UI_STATUS_PLAY);
        if (g_config->getCurrentSpeed() != steps.back().speed)
            steps.push_back({harness->seconds() - started, g_config->getCurrentSpeed()});
    }
    const Step expected[] = {{0, 20},     {2.5, 40},   {5.0, 60},   {7.5, 80},   {10.0, 100},
                             {12.5, 120}, {15.0, 140}, {17.5, 160}, {22.5, 180}, {30.0, 200}};
    ASSERT_EQ(steps.size(), std::size(expected)) << "no step after 200 km/h";
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(steps[i].at, expected[i].at, 1e-3);
        EXPECT_FLOAT_EQ(steps[i].speed, expected[i].speed);
    }
}

// Most intervals are no whole number of frames (0.14 s is 8.4 frames): the ticks keep the table's pace on
// average all the same, instead of each one waiting for the next whole frame.
TEST_F(UI_PlayScreenTest, TheTicksKeepThePaceOfTheSpeedTable) {
    g_config->setCurrentSpeed(200); // the speed steps end at once
    startedRun();
    struct Case {
        float speed;
        double interval;
    };
    const Case cases[] = {{20, 0.5},   {40, 0.45}, {60, 0.4},      {80, 0.35},  {100, 0.3},
                          {120, 0.25}, {140, 0.2}, {160, 0.18},    {180, 0.16}, {200, 0.14},
                          {30, 0.375}, {0, 0.375}, {199.9f, 0.375}};
    constexpr long kTicks = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        g_config->setCurrentSpeed(c.speed);
        // The tick that sees the speed arms the next one: the span starts there.
        driveTicks(1);
        const double from = harness->seconds();
        ASSERT_NO_FATAL_FAILURE(driveTicks(kTicks));
        // Over the span the ticks end at most a frame late: 1/60 s over 200 ticks.
        EXPECT_NEAR((harness->seconds() - from) / kTicks, c.interval, 0.001);
        ASSERT_EQ(harness->uiStatus(), UI_STATUS_PLAY);
    }
}

// A popup over the run pauses it: the chain waits and then goes on at its pace, the pause left out.
TEST_F(UI_PlayScreenTest, APauseHoldsTheTicksAndTheyKeepTheirPaceAfterIt) {
    g_config->setCurrentSpeed(200);
    UI_PlayScreen* screen = startedRun();
    driveTicks(1);
    const double from = harness->seconds();
    driveTicks(50);
    drive(0.05); // into the middle of a tick's wait
    const long ticks = screen->getTrafficTicks();
    harness->scene()->pauseGame();
    constexpr double kPause = 1.3;
    harness->stepSeconds(kPause);
    EXPECT_EQ(screen->getTrafficTicks(), ticks);
    harness->scene()->resumeGame();
    ASSERT_NO_FATAL_FAILURE(driveTicks(150));
    EXPECT_NEAR((harness->seconds() - from - kPause) / 200, 0.14, 0.001);
}

TEST_F(UI_PlayScreenTest, TheChanceOfANewCarFollowsSpeedModeAndDistance) {
    struct Case {
        int mode;
        float speed, distance, advent, crazy;
    };
    const Case cases[] = {
        {0, 20, 0, 50, 2},  {1, 20, 0, 53, 4},  {2, 20, 0, 60, 8},     {0, 100, 0, 50, 2},
        {0, 120, 0, 40, 2}, {0, 160, 0, 40, 2}, {0, 180, 0, 35, 2},    {2, 200, 10, 53, 12},
        {0, 0, 0, 50, 2},   {0, 150, 0, 50, 2}, {2, 200, 100, 90, 48}, {1, 40, 250, 90, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << ", " << c.speed << " km/h, " << c.distance << " km");
        setMode(c.mode);
        setRoad(c.speed, c.distance);
        EXPECT_FLOAT_EQ(UI_PlayScreen::getAdventProbability(), c.advent);
        EXPECT_FLOAT_EQ(UI_PlayScreen::getCrazyProbability(), c.crazy);
    }

    // The spawn step draws with those chances: on an empty road, about half the steps at 20 km/h in easy
    // mode make a car, 2 % of them crazy; 53 % in hard mode at 200 km/h and 10 km, 12 % of them crazy.
    UI_PlayScreen* screen = startRun();
    struct Draws {
        int mode;
        float speed, distance;
        int cars, crazy; // expected of 1000 steps
    };
    for (const Draws& d :
         {Draws{0, 20, 0, 500, 10}, Draws{2, 200, 10, 530, 64}, Draws{2, 20, 100, 900, 432}}) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << d.mode << ", " << d.speed << " km/h, " << d.distance << " km");
        setMode(d.mode);
        setRoad(d.speed, d.distance);
        int cars = 0;
        int crazy = 0;
        for (int i = 0; i < 1000; ++i) {
            screen->runSpawnStep();
            cars += static_cast<int>(screen->getCars().size());
            ASSERT_LE(screen->getCars().size(), 1u);
            if (!screen->getCars().empty()) {
                EXPECT_EQ(screen->getCars().front()->getCurrentRow(), 0);
                crazy += screen->getCars().front()->isCrazyCar();
            }
            clearRoad();
        }
        EXPECT_NEAR(cars, d.cars, 45);
        EXPECT_NEAR(crazy, d.crazy, 45);
    }
}

TEST_F(UI_PlayScreenTest, NoNewCarComesWhileANoticeIsPendingOrRowZeroIsFull) {
    UI_PlayScreen* screen = startRun();
    setMode(2);
    setRoad(20, 100); // a chance of 90 %
    screen->addCarAt(0, 0, false);
    screen->addCarAt(2, 0, false);
    for (int i = 0; i < 50; ++i)
        screen->runSpawnStep();
    EXPECT_EQ(screen->getCars().size(), 2u) << "two cars in row 0 already";

    // One car in row 0: a new car comes beside it when its random lane is free, never onto its cell.
    int beside = 0;
    for (int i = 0; i < 300; ++i) {
        clearRoad();
        screen->addCarAt(1, 0, false);
        screen->runSpawnStep();
        ASSERT_LE(screen->getCars().size(), 2u);
        if (screen->getCars().size() == 2) {
            EXPECT_NE(screen->getCars().back()->getCurrentCol(), 1) << "onto the taken cell";
            ++beside;
        }
    }
    EXPECT_NEAR(beside, 300 * 0.9 * 2 / 3, 30) << "a chance of 90 %, two lanes of three free";

    clearRoad();
    g_config->setDistance(5); // a level-up for a player at level 1
    screen->setNoticeLevelup();
    ASSERT_TRUE(screen->isLevelUpPending());
    for (int i = 0; i < 50; ++i)
        screen->runSpawnStep();
    EXPECT_TRUE(screen->getCars().empty());
}

TEST_F(UI_PlayScreenTest, LaneChangesFollowTheModeTheCarAndItsRow) {
    UI_PlayScreen* screen = startRun();
    struct Case {
        const char* name;
        int mode;
        bool crazy;
        int row;
        float distance;
        float chance;
        bool changes;
    };
    const Case cases[] = {
        {"easy: an ordinary car never", 0, false, 0, 0, 0, false},
        {"easy: a crazy car in row 1", 0, true, 1, 0, 20, true},
        {"easy: a crazy car at 10 km", 0, true, 0, 10, 25, true},
        {"easy: a crazy car, capped", 0, true, 0, 500, 70, true},
        {"easy: not a crazy car in row 2", 0, true, 2, 0, 20, false},
        {"normal: an ordinary car in row 1", 1, false, 1, 10, 20, true},
        {"normal: not in row 2", 1, false, 2, 10, 20, false},
        {"normal: not a crazy car in row 2", 1, true, 2, 10, 40, false},
        {"hard: a crazy car in row 2", 2, true, 2, 0, 45, true},
        {"hard: not an ordinary car in row 2", 2, false, 2, 0, 25, false},
        {"hard: nobody in row 3", 2, true, 3, 0, 45, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMode(c.mode);
        setRoad(20, c.distance);
        clearRoad();
        ObjCar* car = screen->addCarAt(1, c.row, c.crazy);
        EXPECT_FLOAT_EQ(UI_PlayScreen::getChangeLaneProbability(*car), c.chance);
        bool changed = false;
        for (int pass = 0; pass < 200 && !changed; ++pass) {
            screen->runLaneChangePass();
            changed = car->getCurrentCol() != 1;
        }
        EXPECT_EQ(changed, c.changes);
        EXPECT_EQ(car->getCurrentRow(), c.row) << "a lane change keeps the row";
        if (changed) {
            EXPECT_TRUE(car->getCurrentCol() == 0 || car->getCurrentCol() == 2);
        }
    }

    // From the centre a car goes left or right with even chances.
    setMode(2);
    setRoad(20, 200); // 70 %
    int left = 0;
    int right = 0;
    for (int pass = 0; pass < 400; ++pass) {
        clearRoad();
        ObjCar* car = screen->addCarAt(1, 0, false);
        screen->runLaneChangePass();
        left += car->getCurrentCol() == 0;
        right += car->getCurrentCol() == 2;
    }
    EXPECT_NEAR(left, 140, 40);
    EXPECT_NEAR(right, 140, 40);
}

TEST_F(UI_PlayScreenTest, ALaneChangePassMovesOneCarAtMostAndNeverIntoATakenCell) {
    UI_PlayScreen* screen = startRun();
    setMode(2);
    setRoad(20, 200); // every car at the capped 70 %
    // The newest car draws first (70 %); the older one gets its turn only when it draws no change (30 % × 70
    // %).
    int newerChanges = 0;
    int olderChanges = 0;
    for (int pass = 0; pass < 200; ++pass) {
        clearRoad();
        ObjCar* older = screen->addCarAt(0, 0, true);
        ObjCar* newer = screen->addCarAt(2, 1, true);
        screen->runLaneChangePass();
        const bool olderChanged = older->getCurrentCol() != 0;
        const bool newerChanged = newer->getCurrentCol() != 2;
        EXPECT_FALSE(olderChanged && newerChanged);
        newerChanges += newerChanged;
        olderChanges += olderChanged;
    }
    EXPECT_NEAR(newerChanges, 140, 25);
    EXPECT_NEAR(olderChanges, 42, 20);

    // A car whose target is taken stays, and the pass goes on with the next car: the older crazy car changes
    // with its full 70 % although the newest one drew a change first. (In easy mode the ordinary car in the
    // centre never changes lanes itself.)
    setMode(0);
    int olderMoved = 0;
    for (int pass = 0; pass < 200; ++pass) {
        clearRoad();
        ObjCar* older = screen->addCarAt(0, 0, true);
        screen->addCarAt(1, 1, false);
        ObjCar* blocked = screen->addCarAt(2, 1, true);
        screen->runLaneChangePass();
        EXPECT_EQ(blocked->getCurrentCol(), 2);
        olderMoved += older->getCurrentCol() == 1;
    }
    EXPECT_NEAR(olderMoved, 140, 25);

    // From lanes 0 and 2 a car can only go to the centre; a taken centre cell keeps it where it is. (In easy
    // mode the ordinary car in the centre stays put itself.)
    setMode(0);
    clearRoad();
    screen->addCarAt(1, 1, false);
    ObjCar* left = screen->addCarAt(0, 1, true);
    for (int pass = 0; pass < 50; ++pass)
        screen->runLaneChangePass();
    EXPECT_EQ(left->getCurrentCol(), 0);
}

TEST_F(UI_PlayScreenTest, TheMovePassSeesTheGridAsItHasLeftItSoFar) {
    UI_PlayScreen* screen = startedRun();
    struct Case {
        const char* name;
        std::vector<Cell> before; // oldest first
        int playerLane;
        std::vector<Cell> after;
        int crashed; // the car that crashes, or -1
    };
    const Case cases[] = {
        {"two cars in row 2 block the row-1 car", {{0, 2}, {2, 2}, {1, 1}}, 1, {{0, 3}, {2, 3}, {1, 1}}, -1},
        {"a newer row-1 car waits behind a row-2 car", {{1, 2}, {1, 1}}, 0, {{1, 3}, {1, 1}}, -1},
        {"an older row-1 car follows a newer row-2 car", {{1, 1}, {1, 2}}, 0, {{1, 2}, {1, 3}}, -1},
        {"a car leaving row 3 holds its cell to the end", {{0, 3}, {0, 2}}, 1, {{0, -1}, {0, 2}}, -1},
        {"row 3 in another lane leaves", {{2, 3}, {1, 0}}, 1, {{2, -1}, {1, 1}}, -1},
        {"row 3 in the player's lane crashes, the pass goes on",
         {{1, 3}, {0, 1}, {2, 3}},
         1,
         {{1, 3}, {0, 2}, {2, -1}},
         0},
        {"the older cars still move and leave after the crash",
         {{2, 3}, {1, 3}, {0, 1}},
         1,
         {{2, -1}, {1, 3}, {0, 2}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearRoad();
        while (screen->getCarPosition() != c.playerLane)
            screen->getCarPosition() < c.playerLane ? screen->selectorRightButton(nullptr)
                                                    : screen->selectorLeftButton(nullptr);
        std::vector<engine::RefPtr<ObjCar>> cars; // kept, to look at the cars that leave
        for (const Cell& cell : c.before)
            cars.emplace_back(screen->addCarAt(cell.lane, cell.row, false));

        screen->runMovePass();
        size_t left = 0;
        for (size_t i = 0; i < cars.size(); ++i) {
            SCOPED_TRACE(i);
            const Cell& expected = c.after[i];
            const bool onRoad = std::find(screen->getCars().begin(), screen->getCars().end(),
                                          cars[i].get()) != screen->getCars().end();
            if (expected.row < 0) {
                EXPECT_FALSE(onRoad);
                EXPECT_EQ(cars[i]->getParent(), nullptr) << "off the road layer too";
                ++left;
                continue;
            }
            ASSERT_TRUE(onRoad);
            EXPECT_EQ(cars[i]->getCurrentCol(), expected.lane);
            EXPECT_EQ(cars[i]->getCurrentRow(), expected.row);
        }
        EXPECT_EQ(screen->getCars().size(), cars.size() - left);
        EXPECT_EQ(harness->uiStatus() == UI_STATUS_CRASH, c.crashed >= 0);
        if (c.crashed >= 0) {
            EXPECT_EQ(screen->getCrashedCar(), cars[static_cast<size_t>(c.crashed)].get());
            harness->scene()->setUiStatus(UI_STATUS_PLAY); // the next case starts on a running road
        }
    }
}

TEST_F(UI_PlayScreenTest, SteeringSlidesTheRoadUnderTheCarAndStopsAtTheEdges) {
    UI_PlayScreen* screen = startedRun();
    Node* road = screen->getRoadLayer();
    const engine::Vec2 car = screen->getPlayerCar()->getPosition();
    // roadX is in layout units, like the positions in the layout test.
    struct Case {
        bool left;
        int lane; // after
        float roadX;
    };
    // A lane is 120 units wide, so the road moves 480 pixels at a time: -11, -131 and -251 for
    // lanes 0, 1 and 2. The repeated rows press once more at an edge, where nothing may move.
    const Case cases[] = {{true, 0, -11},   {true, 0, -11},   {false, 1, -131},
                          {false, 2, -251}, {false, 2, -251}, {true, 1, -131}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.left ? "left" : "right") << " to " << c.lane);
        // Goes through the scene's buttons, so the way from the scene to the screen is covered as
        // well.
        c.left ? harness->scene()->selectorLeftButton(nullptr)
               : harness->scene()->selectorRightButton(nullptr);
        EXPECT_EQ(screen->getCarPosition(), c.lane);
        EXPECT_FLOAT_EQ(road->getPositionX(), c.roadX * kScale);
        EXPECT_EQ(screen->getPlayerCar()->getPosition(), car) << "the player's car stays put";
    }

    // While a notice has the empty road, the buttons do nothing.
    clearRoad();
    g_config->setDistance(5);
    screen->setNoticeLevelup();
    // True although no tick has run since the notice was set: a pending notice and an empty road
    // are enough. That is why adding a car below gives the steering back.
    ASSERT_TRUE(screen->isNoticeOnRoad());
    harness->scene()->selectorLeftButton(nullptr);
    EXPECT_EQ(screen->getCarPosition(), 1);
    // With cars still on the road the notice waits, and steering goes on.
    screen->addCarAt(0, 0, false);
    harness->scene()->selectorLeftButton(nullptr);
    EXPECT_EQ(screen->getCarPosition(), 0);
}

TEST_F(UI_PlayScreenTest, ACrashEndsTheTrafficChainWithoutFlippingThePhase) {
    UI_PlayScreen* screen = startedRun();
    // Nobody steers: the first car to reach row 3 in the centre lane crashes.
    ASSERT_TRUE(harness->stepUntil([this] { return harness->uiStatus() == UI_STATUS_CRASH; }, 60));
    ASSERT_NE(screen->getCrashedCar(), nullptr);
    EXPECT_EQ(screen->getCrashedCar()->getCurrentRow(), 3);
    EXPECT_EQ(screen->getCrashedCar()->getCurrentCol(), 1);
    const bool phase = UI_PlayScreen::getTickPhase();
    const long ticks = screen->getTrafficTicks();
    const float speed = g_config->getCurrentSpeed();
    const float distance = g_config->getDistance();
    // Stays inside the 2 s wait before the result. The longest tick interval is 0.5 s, so a
    // traffic chain still alive would show here.
    harness->stepSeconds(1.5);
    EXPECT_EQ(screen->getTrafficTicks(), ticks);
    EXPECT_EQ(UI_PlayScreen::getTickPhase(), phase);
    EXPECT_FLOAT_EQ(g_config->getCurrentSpeed(), speed);
    EXPECT_FLOAT_EQ(g_config->getDistance(), distance);
    const int lane = screen->getCarPosition();
    harness->scene()->selectorRightButton(nullptr);
    harness->scene()->selectorLeftButton(nullptr);
    EXPECT_EQ(screen->getCarPosition(), lane) << "the watch buttons rest during a crash";

    // Without a continue item the result comes 2 s after the crash, and the play screen goes.
    harness->stepSeconds(0.6);
    // By now 1.5 + 0.6 = 2.1 s have passed since the crash was seen. The local screen pointer must
    // not be used from here on.
    EXPECT_EQ(watch()->getUiPlayScreen(), nullptr);
    EXPECT_NE(watch()->getUiRankingScreen(), nullptr);
}

TEST_F(UI_PlayScreenTest, TicksAlternateTheirPassesAndANewRunKeepsThePhase) {
    UI_PlayScreen* screen = startedRun();
    bool phase = UI_PlayScreen::getTickPhase();
    for (int i = 0; i < 10; ++i) {
        const long ticks = screen->getTrafficTicks();
        while (screen->getTrafficTicks() == ticks)
            drive(engine::kFrameSeconds);
        EXPECT_NE(UI_PlayScreen::getTickPhase(), phase);
        phase = UI_PlayScreen::getTickPhase();
    }
    // End the run on a phase true: the next run's first tick takes it (a lane-change pass) and flips it.
    if (!phase) {
        const long ticks = screen->getTrafficTicks();
        while (screen->getTrafficTicks() == ticks)
            drive(1.0 / 60);
    }
    ASSERT_TRUE(UI_PlayScreen::getTickPhase());
    watch()->showRankingScreen();
    EXPECT_TRUE(UI_PlayScreen::getTickPhase()) << "the phase belongs to the process, not the run";
    startedRun();
    EXPECT_EQ(play()->getTrafficTicks(), 1);
    EXPECT_FALSE(UI_PlayScreen::getTickPhase());
}

TEST_F(UI_PlayScreenTest, DistanceGrowsEverySecondAndEvery5KmChangesStyleAndCarType) {
    // At 200 km/h the speed steps are over, so the speed holds for the ten seconds measured.
    g_config->setCurrentSpeed(200);
    UI_PlayScreen* screen = startedRun();
    const float before = g_config->getDistance();
    drive(10);
    // 0.277778 turns km/h into metres a second: 200 km/h is 55.56 m/s, so 10 s make about 0.5556
    // km. The tolerance is one centimetre.
    EXPECT_NEAR(g_config->getDistance() - before, 10 * 200 * 0.277778f / 1000, 1e-5);

    // Across the 5-km marks: style 0..7 and back to 0 after 40 km, car type 0, 1, 0, ...
    g_config->setCurrentSpeed(0);
    // The checks are called directly and the speed is 0, so the distance stays what each round
    // sets. Mark 1 goes from 4.5 km with style 0 to 5.25 km with style 1; mark 8 reaches 40.25 km
    // and style 0 again.
    for (int mark = 1; mark <= 9; ++mark) {
        SCOPED_TRACE(mark);
        g_config->setDistance(5.0f * static_cast<float>(mark) - 0.5f);
        screen->selectorCheckDistance();
        EXPECT_EQ(screen->getLineStyle(), (mark - 1) % 8);
        g_config->setDistance(5.0f * static_cast<float>(mark) + 0.25f);
        screen->selectorCheckDistance();
        // A second check at the same distance must change nothing. A style that moved on at each
        // check would be one too far here.
        screen->selectorCheckDistance();
        EXPECT_EQ(screen->getLineStyleKm(), 5 * mark);
        EXPECT_EQ(screen->getLineStyle(), mark % 8) << "one change per mark";
        EXPECT_EQ(screen->getCarType(), mark % 2);
    }
    screen->addCarAt(0, 0, false);
    // The last mark was 9, and 9 % 2 gives type 1. addCarAt puts the new car at the end of the
    // list.
    EXPECT_EQ(screen->getCars().back()->getCarType(), 1) << "new cars take the current design";
}

TEST_F(UI_PlayScreenTest, LevelsRiseOncePerNew5KmMarkBeyondTheLevelReached) {
    struct Check {
        float distance;
        long level; // after the check
    };
    struct Case {
        int mode;
        long startLevel;
        std::vector<Check> checks;
    };
    const Case cases[] = {
        {1, 1, {{4.9f, 1}, {5, 2}, {7, 2}, {10, 3}, {15, 4}}},
        // Past three marks at once: one level per check, and the 5 km mark is reached already.
        {1, 1, {{15, 2}, {15, 3}, {15, 3}}},
        {2, 5, {{5, 5}, {20, 5}, {24.9f, 5}, {25, 6}, {30, 7}, {30, 7}}},
        {0, 98, {{495, 99}, {495, 99}}},
        {1, 99, {{490, 99}, {495, 99}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " from level " << c.startLevel);
        if (play())
            watch()->showRankingScreen();
        UI_PlayScreen* screen = startRun();
        setMode(c.mode);
        for (int mode = 0; mode < 3; ++mode)
            g_user->setLevel(mode, c.startLevel);
        long level = c.startLevel;
        for (const Check& check : c.checks) {
            SCOPED_TRACE(check.distance);
            g_config->setDistance(check.distance);
            screen->setNoticeLevelup();
            EXPECT_EQ(g_user->getLevel(c.mode), check.level);
            for (int mode = 0; mode < 3; ++mode) {
                if (mode != c.mode) {
                    EXPECT_EQ(g_user->getLevel(mode), c.startLevel) << "levels are per mode";
                }
            }
            if (check.level != level) {
                EXPECT_TRUE(screen->isLevelUpPending());
                char text[8];
                std::snprintf(text, sizeof text, "%02ld", check.level);
                EXPECT_EQ(screen->getControlPad()->getLevelAtlas()->getString(), text);
            }
            level = check.level;
        }
        EXPECT_EQ(screen->isLevelUpPending(), level != c.startLevel);
    }
}

TEST_F(UI_PlayScreenTest, TheLevelUpNoticeWinsOverTheDistanceNoticeAndCrossesTheEmptyRoad) {
    UI_PlayScreen* screen = startedRun();
    clearRoad();
    g_user->setLevel(g_option->getMode(), 1);
    g_config->setDistance(5);
    // The level-up is set first, as setNotice has to find it pending in order to drop its own
    // notice.
    screen->setNoticeLevelup();
    screen->setNotice();
    EXPECT_TRUE(screen->isLevelUpPending());
    EXPECT_FALSE(screen->isNoticePending()) << "the great notice of 5 km is dropped";

    // The log also holds the clicks made before, so they are counted as a difference.
    const int clicks = countEffects("fx_select_cursor.mp3");
    ASSERT_TRUE(harness->stepUntil([screen] { return !screen->isLevelUpPending(); }, 10));
    EXPECT_EQ(countEffects("fx_select_cursor.mp3") - clicks, 4) << "appearing, then three steps down";
    EXPECT_EQ(screen->getNoticeLevelUp(), nullptr);
    EXPECT_EQ(screen->getCarPosition(), 1);
    EXPECT_FALSE(screen->isNoticePending()) << "the 5-km notice never comes";

    g_config->setDistance(10);
    screen->setNotice();
    EXPECT_TRUE(screen->isNoticePending()) << "the 10-km notice is the next one";
}

// A distance notice waits for the road to empty (no new cars meanwhile), then walks down it: the road is put
// back under the centre lane, the buttons rest, and each row shows for two ticks with a click on the way in.
TEST_F(UI_PlayScreenTest, APlayerAtLevelThreeSeesTheGreatNoticeOnceTheRoadIsEmpty) {
    g_config->setCurrentSpeed(200); // the speed steps end at once: a tick every 0.14 s
    UI_PlayScreen* screen = startedRun();
    // At 5 km the distance stands for level 2, below the 3 held, so no level-up takes the place of
    // the distance notice.
    g_user->setLevel(g_option->getMode(), 3);
    clearRoad();
    // In lane 2 while the player goes to lane 0, so the car keeps the road occupied without
    // causing a crash. Starting from lane 0 also makes the later return to the centre visible.
    screen->addCarAt(2, 1, false);
    harness->scene()->selectorLeftButton(nullptr);
    ASSERT_EQ(screen->getCarPosition(), 0);
    g_config->setDistance(5);
    driveTicks(1);
    EXPECT_TRUE(screen->isNoticePending());
    EXPECT_FALSE(screen->isLevelUpPending()) << "level 3 is reached at 10 km";
    EXPECT_EQ(screen->getNotice(), nullptr) << "a car is still on the road";

    const int clicks = countEffects("fx_select_cursor.mp3");
    std::vector<int> rows; // the notice's row after each tick once the road is empty; -1 while none
    bool sawCars = false;
    while (screen->isNoticePending()) {
        ASSERT_LT(rows.size(), 20u);
        driveTicks(1);
        if (!screen->getCars().empty()) {
            sawCars = true;
            EXPECT_TRUE(rows.empty()) << "no new car while the notice is pending";
            continue;
        }
        ObjNotice* notice = screen->getNotice();
        if (!notice) {
            // In the tick that ends the notice both the notice and its pending state are gone.
            // That tick must not be entered as another -1.
            if (screen->isNoticePending())
                rows.push_back(-1);
            continue;
        }
        EXPECT_EQ(noticeStem(notice), "notice_great");
        EXPECT_EQ(notice->getCurrentCol(), 1);
        rows.push_back(notice->getCurrentRow());
        EXPECT_EQ(screen->getCarPosition(), 1) << "the player's car is put in the centre lane";
        EXPECT_FLOAT_EQ(screen->getRoadLayer()->getPositionX(), -131 * kScale);
        harness->scene()->selectorRightButton(nullptr);
        EXPECT_EQ(screen->getCarPosition(), 1) << "steering rests while the notice has the road";
    }
    EXPECT_TRUE(sawCars);
    // How many ticks pass before the notice appears is left open, so the leading -1 entries are
    // removed. A gap later on would stay in the list and fail the comparison.
    rows.erase(rows.begin(), std::find_if(rows.begin(), rows.end(), [](int row) { return row >= 0; }));
    EXPECT_EQ(rows, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(countEffects("fx_select_cursor.mp3") - clicks, 4) << "appearing, then three steps down";
    EXPECT_EQ(screen->getNotice(), nullptr);

    // Traffic resumes; the 5-km notice never comes again.
    ASSERT_TRUE(driveUntil([screen] { return !screen->getCars().empty(); }));
    driveTicks(4);
    EXPECT_FALSE(screen->isNoticePending());
}

// With no level-up in the way every 5-km mark up to 100 km brings its notice once, and none comes after.
TEST_F(UI_PlayScreenTest, TwentyDistanceNoticesUpTo100KmAndNoneAfter) {
    g_config->setCurrentSpeed(200);
    UI_PlayScreen* screen = startedRun();
    g_user->setLevel(g_option->getMode(), 99); // no level-up can come
    std::vector<std::string> shown;
    // 24 marks, of which the last four, 105 to 120 km, lie beyond the last notice.
    for (int km = 5; km <= 120; km += 5) {
        SCOPED_TRACE(km);
        g_config->setDistance(static_cast<float>(km));
        clearRoad();
        // Ticks alternate between two phases, so two of them cover both before the notice is
        // looked for.
        driveTicks(2);
        std::string stem;
        // The condition also notes the stem while the notice is up, because the notice is gone by
        // the time it is no longer pending. Where none came, it holds at once and the stem stays
        // empty.
        ASSERT_TRUE(driveUntil(
            [screen, &stem] {
                if (screen->getNotice())
                    stem = noticeStem(screen->getNotice());
                return !screen->isNoticePending();
            },
            20));
        if (!stem.empty())
            shown.push_back(stem);
        EXPECT_FALSE(screen->isLevelUpPending());
    }
    // The list starts full of the last kind and the earlier ones are written over it: great for 5
    // and 10 km, awesome for 15 and 20, crazy for 25 to 45. That leaves 11 of the last kind, for
    // 50 to 100 km.
    std::vector<std::string> expected(20, "notice_ohgod");
    std::fill_n(expected.begin(), 2, "notice_great");
    std::fill_n(expected.begin() + 2, 2, "notice_awesome");
    std::fill_n(expected.begin() + 4, 5, "notice_crazy");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_PLAY);
}

// The run as its reference pictures show it: the start lights, the run at 10 s, cars in every cell but the
// player's, a notice on the road, the crash with the cracked glass, and the run with the backlight on.
TEST_F(UI_PlayScreenTest, TheRunMatchesItsReferencePictures) {
    using rovix::test::ReferencePicture;
    const rovix::test::FramePixels::Box dial =
        ReferencePicture::dialOf(harness->view(), watch()->getScreenHost());
    auto shoot = [this, &dial](const char* name, bool wholeFrame = false) {
        engine::Director::getInstance()->mainLoop(engine::kFrameSeconds, true);
        EXPECT_TRUE(ReferencePicture::matches(
            harness->view(), name, wholeFrame ? ReferencePicture::wholeFrame(harness->view()) : dial));
    };

    UI_PlayScreen* screen = startRun();
    harness->stepSeconds(1.25); // the first lamp and the 3 of the countdown
    shoot("run-start");
    drive(10 - 1.25);
    ASSERT_EQ(harness->uiStatus(), UI_STATUS_PLAY);
    shoot("run-10s");

    clearRoad();
    for (int lane = 0; lane < 3; ++lane)
        for (int row = 0; row < 4; ++row)
            if (lane != screen->getCarPosition() || row != 3)
                screen->addCarAt(lane, row, lane == 0 && row == 1);
    shoot("run-every-cell"); // one frame: the crazy car shows its first picture
    EXPECT_EQ(screen->getCars().size(), 11u);
    clearRoad();

    g_user->setLevel(g_option->getMode(), 3);
    g_config->setDistance(5);
    ASSERT_TRUE(driveUntil(
        [screen] { return screen->getNotice() && screen->getNotice()->getCurrentRow() == 1; }, 20));
    shoot("run-notice");

    ASSERT_TRUE(
        driveUntil([screen] { return !screen->isNoticePending() && screen->getCars().size() >= 2; }, 20));
    clearRoad();
    screen->addCarAt(0, 2, false);
    screen->addCarAt(2, 1, true);
    screen->addCarAt(screen->getCarPosition(), 3, false);
    screen->runMovePass();
    ASSERT_EQ(harness->uiStatus(), UI_STATUS_CRASH);
    harness->stepSeconds(0.4); // the crashed car is shown between its blinks
    shoot("run-crash", true);

    harness->stepSeconds(2);
    ASSERT_EQ(harness->uiStatus(), UI_STATUS_RESULT);
    harness->scene()->restartGame(harness->scene());
    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_TITLE; }));
    g_option->setBackLight(true);
    screen = startRun();
    drive(12);
    ASSERT_EQ(harness->uiStatus(), UI_STATUS_PLAY);
    EXPECT_TRUE(screen->isBackLightScreen());
    shoot("run-backlit");
}

} // namespace
