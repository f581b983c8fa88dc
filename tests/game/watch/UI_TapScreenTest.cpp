/*
 * These tests lay a UI_TapScreen over a real button in a test window and check which node gets
 * each touch. The fixture builds the button first and the popup after it, and each test hangs a
 * tap screen in the popup. Touches then go through the fixture's input path or straight to
 * onTouchEnded. The counter belowPresses tells whether a tap got past the screen.
 */
#include "watch/UI_TapScreen.h"

#include "WidgetFixture.h"
#include "widgets/UI_Button.h"

#include "engine/EventDispatcher.h"
#include "engine/Layer.h"

#include <gtest/gtest.h>

using engine::Node;

namespace {

// A button in the middle of the window, and a popup node above it that may hold a tap screen.
class UI_TapScreenTest : public rovix::test::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        below = UI_Button::allocUI_ButtonWithImage(
            "btn", [this](Node*) { ++belowPresses; }, nullptr);
        below->setAnchorPoint({0.5f, 0.5f});
        // The middle of the 1920 × 1080 window, the point that most taps in these tests aim at.
        below->setPosition(960, 540);
        scene->addChild(below);
        popup = Node::create();
        scene->addChild(popup);
    }
    UI_TapScreen* addTapScreen(NodeHandler handler) {
        // The popup is both the target handed to the handler and, through the next line, the
        // parent of the screen.
        UI_TapScreen* screen = UI_TapScreen::allocObject(popup, std::move(handler));
        popup->addChild(screen);
        return screen;
    }

    UI_Button* below = nullptr;
    Node* popup = nullptr;
    int belowPresses = 0;
};

TEST_F(UI_TapScreenTest, WithoutAHandlerEveryTapIsSwallowedAndTheScreenStays) {
    UI_TapScreen* screen = addTapScreen(nullptr);
    // Three taps, because a screen that goes after the first would let the second through.
    for (int i = 0; i < 3; ++i)
        tap(960, 540);
    EXPECT_EQ(belowPresses, 0);
    EXPECT_EQ(screen->getParent(), popup);
    EXPECT_FLOAT_EQ(screen->getContentSize().width, 1920);
    EXPECT_FLOAT_EQ(screen->getContentSize().height, 1080);
}

TEST_F(UI_TapScreenTest, WithAHandlerTheFirstTapRunsItOnceOnTheTargetAndTheScreenGoes) {
    std::vector<Node*> calls;
    addTapScreen([&calls](Node* target) { calls.push_back(target); });
    // (200, 200) lies far from the button, so the screen has to take touches across the window.
    touch(engine::InputEvent::Type::TouchBegan, 200, 200);
    EXPECT_TRUE(calls.empty()) << "nothing happens before the tap ends";
    touch(engine::InputEvent::Type::TouchEnded, 200, 200);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], popup);
    EXPECT_TRUE(popup->getChildren().empty());

    tap(960, 540);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(belowPresses, 1) << "the second tap reaches the button underneath";
}

TEST_F(UI_TapScreenTest, TheHandlerRunsAtTheTargetsNextActionStep) {
    int calls = 0;
    UI_TapScreen* screen = addTapScreen([&calls](Node*) { ++calls; });
    engine::Touch touch;
    // Calling onTouchEnded directly leaves out the dispatcher. The handler is then queued as an
    // action on the popup, which the next frame runs.
    screen->onTouchEnded(&touch, nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(popup->getNumberOfRunningActions(), 1u);
    stepFrames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(UI_TapScreenTest, TranslucencyIsOneLayerShownAndHiddenAgain) {
    UI_TapScreen* screen = addTapScreen(nullptr);
    EXPECT_EQ(screen->getTranslucentLayer(), nullptr);
    screen->showTranslucency();
    engine::LayerColor* layer = screen->getTranslucentLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getOpacity(), 180);
    EXPECT_FLOAT_EQ(layer->getContentSize().width, 1920);
    // A second call must find the existing layer, so the child count stays at 1.
    screen->showTranslucency();
    EXPECT_EQ(screen->getChildrenCount(), 1u);
    screen->hideTranslucency();
    EXPECT_FALSE(layer->isVisible());
    screen->showTranslucency();
    EXPECT_EQ(screen->getTranslucentLayer(), layer);
    EXPECT_TRUE(layer->isVisible());
}

TEST_F(UI_TapScreenTest, APopupsOwnButtonsAboveItsTapScreenStillWork) {
    addTapScreen(nullptr);
    int popupPresses = 0;
    UI_Button* ok = UI_Button::allocUI_ButtonWithImage(
        "btn", [&popupPresses](Node*) { ++popupPresses; }, nullptr);
    ok->setAnchorPoint({0.5f, 0.5f});
    ok->setPosition(960, 540);
    // Added after the tap screen, so it lies above it and is offered the touch first.
    popup->addChild(ok);
    tap(960, 540);
    EXPECT_EQ(popupPresses, 1);
    EXPECT_EQ(belowPresses, 0);
}

TEST_F(UI_TapScreenTest, LeavingTheSceneLetsTouchesThroughAndComingBackBlocksThemAgain) {
    UI_TapScreen* screen = addTapScreen(nullptr);
    // Holds the screen while it has no parent, since it is added back below.
    engine::RefPtr<UI_TapScreen> keep = screen;
    screen->removeFromParent();
    tap(960, 540);
    EXPECT_EQ(belowPresses, 1);
    popup->addChild(screen);
    tap(960, 540);
    EXPECT_EQ(belowPresses, 1);
}

} // namespace
