// Game controllers through SDL's virtual joystick: the same events a plugged-in controller makes, through
// SDL's own event queue, into the keys Gamepads reports and on through the input routing of every key.
#include "Gamepads.h"
#include "InputRouter.h"

#include "GameHarness.h"

#include "app/GameApp.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "screens/UI_BatteryScreen.h"
#include "watch/UI_Watch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::InputEvent;
using engine::KeyCode;
using rovix::desktop::Gamepads;

namespace {

// A key event as the test writes it: "+O" for a press of O, "-O" for its release.
std::string describe(const InputEvent& event) {
    const char* name = "?";
    switch (event.key) {
    case KeyCode::LeftArrow:
        name = "Left";
        break;
    case KeyCode::RightArrow:
        name = "Right";
        break;
    case KeyCode::Select:
        name = "Select";
        break;
    case KeyCode::O:
        name = "O";
        break;
    case KeyCode::I:
        name = "I";
        break;
    case KeyCode::Back:
        name = "Back";
        break;
    default:
        break;
    }
    return (event.type == InputEvent::Type::KeyPressed ? "+" : "-") + std::string(name);
}

// A controller SDL sees as plugged in, with every button and axis of a standard one.
class VirtualPad {
public:
    VirtualPad() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        _joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool plugged() const { return _joystick != nullptr; }
    void button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(_joystick, button, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis axis, int value) {
        SDL_JoystickSetVirtualAxis(_joystick, axis, static_cast<Sint16>(value));
    }
    void unplug() {
        if (!_joystick)
            return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(_joystick);
        SDL_JoystickClose(_joystick);
        _joystick = nullptr;
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                SDL_JoystickDetachVirtual(index);
    }

private:
    SDL_Joystick* _joystick = nullptr;
};

class GamepadTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // Controllers of the machine itself, if any, are left out of the counts.
        _gamepads = std::make_unique<Gamepads>();
        poll();
        _others = _gamepads->connectedCount();
    }
    void TearDown() override {
        _gamepads.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Every event SDL has for us now, through the gamepads; the key events they made.
    std::vector<InputEvent> poll() {
        std::vector<InputEvent> events;
        SDL_Event event;
        while (SDL_PollEvent(&event))
            _gamepads->translate(event, events);
        return events;
    }
    std::vector<std::string> keys() {
        std::vector<std::string> described;
        for (const InputEvent& event : poll())
            described.push_back(describe(event));
        return described;
    }
    int connected() const { return _gamepads->connectedCount() - _others; }

    std::unique_ptr<Gamepads> _gamepads;
    int _others = 0;
};

using Keys = std::vector<std::string>;

} // namespace

TEST_F(GamepadTest, ButtonsStandForTheWatchKeys) {
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    poll();
    ASSERT_EQ(connected(), 1);
    const struct {
        SDL_GameControllerButton button;
        Keys keys; // on press, then on release
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {"+Left", "-Left"}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {"+Right", "-Right"}},
        {SDL_CONTROLLER_BUTTON_A, {"+Select", "-Select"}},
        {SDL_CONTROLLER_BUTTON_X, {"+O", "-O"}},
        {SDL_CONTROLLER_BUTTON_Y, {"+I", "-I"}},
        {SDL_CONTROLLER_BUTTON_B, {"+Back", "-Back"}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {}},
        {SDL_CONTROLLER_BUTTON_START, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        pad.button(c.button, true);
        Keys got = keys();
        pad.button(c.button, false);
        for (const std::string& key : keys())
            got.push_back(key);
        EXPECT_EQ(got, c.keys);
    }
}

TEST_F(GamepadTest, TheLeftStickPressesLeftAndRightPastHalfItsTravel) {
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    poll();
    const struct {
        SDL_GameControllerAxis axis;
        int value;
        Keys keys;
    } steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -10000, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, -20000, {"+Left"}},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, -12000, {}}, // wobbling near the edge presses nothing more
        {SDL_CONTROLLER_AXIS_LEFTX, -20000, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, -4000, {"-Left"}},
        {SDL_CONTROLLER_AXIS_LEFTX, 30000, {"+Right"}},
        {SDL_CONTROLLER_AXIS_LEFTX, -30000, {"-Right", "+Left"}}, // flicked across in one step
        {SDL_CONTROLLER_AXIS_LEFTX, 0, {"-Left"}},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, {}},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(SDL_GameControllerGetStringForAxis(step.axis)) + " " +
                     std::to_string(step.value));
        pad.axis(step.axis, step.value);
        EXPECT_EQ(keys(), step.keys);
    }
}

TEST_F(GamepadTest, ControllersComeAndGoWhileTheGameRuns) {
    VirtualPad first;
    ASSERT_TRUE(first.plugged()) << SDL_GetError();
    poll();
    EXPECT_EQ(connected(), 1);
    {
        VirtualPad second;
        poll();
        EXPECT_EQ(connected(), 2);
        second.button(SDL_CONTROLLER_BUTTON_X, true);
        EXPECT_EQ(keys(), Keys({"+O"})) << "either controller plays";
        // Pulled out with X held: the release would open the options, so none is reported.
    }
    EXPECT_EQ(keys(), Keys());
    EXPECT_EQ(connected(), 1);
    first.button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(keys(), Keys({"+Back"}));
    first.unplug();
    poll();
    EXPECT_EQ(connected(), 0);

    // A controller plugged in before the game starts is there from the start.
    VirtualPad early;
    _gamepads = std::make_unique<Gamepads>();
    EXPECT_EQ(_gamepads->connectedCount() - _others, 1);
    poll();
    EXPECT_EQ(connected(), 1) << "the event of its arrival opens it only once";
}

// The keys of a controller take the route of every key: to the watch's buttons while a finger could reach
// them, the back key to the game.
TEST_F(GamepadTest, TheControllerPlaysTheWatch) {
    rovix::test::GameHarness game;
    game.launchToTitle();
    game.signIn();
    rovix::desktop::InputRouter input(game.app(), {});
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    poll();
    const auto press = [&](SDL_GameControllerButton button) {
        for (const bool down : {true, false}) {
            pad.button(button, down);
            for (const InputEvent& event : poll())
                input.handle(event);
            game.step();
        }
        game.stepSeconds(1);
    };

    press(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(game.uiStatus(), UI_STATUS_OPTION) << "X opens the options";
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game.uiStatus(), UI_STATUS_TITLE) << "B leaves them";
    press(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(game.popupStatus(), POPUP_ITEM_SHOP) << "Y opens the item shop";
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game.uiStatus(), UI_STATUS_TITLE) << "the shop covers the watch";
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game.popupStatus(), POPUP_NONE) << "B closes the shop";
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(game.stepUntil([&game] { return game.uiStatus() == UI_STATUS_PLAY; })) << "A starts a run";

    // On the road the d-pad and the stick steer; A does not.
    const UI_PlayScreen* play = game.scene()->getUiWatch()->getUiPlayScreen();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(game.stepUntil([play] { return play->isStarted(); })) << "the run's start sequence ends";
    const auto steer = [&](const std::function<void(bool)>& move) {
        for (const bool pushed : {true, false}) {
            move(pushed);
            for (const InputEvent& event : poll())
                input.handle(event);
            game.step();
        }
        return play->getCarPosition();
    };
    const int lane = play->getCarPosition();
    ASSERT_EQ(lane, UI_PlayScreen::kCentreLane);
    EXPECT_EQ(steer([&](bool down) { pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, down); }), lane + 1);
    EXPECT_EQ(steer([&](bool down) { pad.button(SDL_CONTROLLER_BUTTON_A, down); }), lane + 1)
        << "A is no steering button";
    EXPECT_EQ(steer([&](bool pushed) { pad.axis(SDL_CONTROLLER_AXIS_LEFTX, pushed ? -32768 : 0); }), lane);
    EXPECT_EQ(steer([&](bool down) { pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, down); }), lane - 1);
    EXPECT_EQ(game.uiStatus(), UI_STATUS_PLAY);
}

// Both sides of the d-pad in one frame at the title, as a player mashing them: one run, one unit of energy.
TEST_F(GamepadTest, BothSidesOfTheDpadInOneFrameStartOneRun) {
    rovix::test::GameHarness game;
    game.launchToTitle();
    game.signIn();
    ASSERT_TRUE(game.stepUntil([] { return g_gameScene->getLoadingCount() == 0; }));
    rovix::desktop::InputRouter input(game.app(), {});
    game.routeInputThrough([&input](const InputEvent& event) { input.handle(event); });
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    poll();
    UI_BatteryScreen* battery = game.scene()->getUiWatch()->getBatteryScreen();
    const long energy = battery->getBatteryCount();

    std::vector<InputEvent> events;
    for (const bool down : {true, false}) {
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, down);
        pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, down);
        pad.button(SDL_CONTROLLER_BUTTON_A, down);
        for (const InputEvent& event : poll())
            events.push_back(event);
    }
    ASSERT_EQ(events.size(), 6u);
    game.stepWithInput(events);
    ASSERT_TRUE(game.stepUntil([&game] { return game.uiStatus() == UI_STATUS_PLAY; }));
    game.stepSeconds(1);
    EXPECT_EQ(battery->getBatteryCount(), energy - 1);
}
