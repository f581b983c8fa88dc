/*
 * Sends touches to buttons placed in a scene and checks when their handler runs and which picture
 * they show. The fixture centres a button on a known point, counts handler calls and remembers the
 * sender, so a test reads the outcome from those two fields after its touches. Several tests run
 * the same steps on UI_Button, which fires on release, and on UI_ButtonTouchRun, which fires on
 * touch down. Others cover the selected, disabled and touch-off states, geometry, labels, missing
 * pictures and a handler that removes its own button.
 */
#include "widgets/UI_Button.h"
#include "widgets/UI_ButtonTouchRun.h"

#include "Extensions/ExMenu.h"
#include "WidgetFixture.h"

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

using engine::InputEvent;
using engine::Vec2;

namespace {

constexpr Vec2 kOn{500, 500}; // the centre of a 100 × 60 button placed there
// A 100 × 60 button centred on kOn spans 470 to 530 in y, so this point lies 30 units outside its
// edge.
constexpr Vec2 kBeside{500, 560};
constexpr Vec2 kFarOff{1500, 200};

// Holds what the tests share: a fixed place for the button, a counting handler, and a way to tell
// which picture is showing.
class UI_ButtonTest : public rovix::test::WidgetFixture {
protected:
    // Returns the pointer with its own type, so a call can be chained on the derived class. The
    // anchor in the middle is what makes kOn the button's centre instead of a corner.
    template <class Button> Button* place(Button* button) {
        button->setAnchorPoint({0.5f, 0.5f});
        button->setPosition(kOn);
        scene->addChild(button);
        return button;
    }
    // The handler writes to the fixture's fields, so counts add up across buttons within one test.
    // A test that loops over buttons sets presses back to 0 for each of them.
    NodeHandler counting() {
        return [this](engine::Node* sender) {
            ++presses;
            lastSender = sender;
        };
    }
    void touchAt(InputEvent::Type type, Vec2 point) { touch(type, point.x, point.y); }
    // Which of the item's three pictures is shown.
    static const char* shownPicture(const UI_Button* button) {
        // Disabled is checked first, then pressed, so "normal" also means that the other two
        // pictures are hidden. "none" means that all three are.
        engine::MenuItemSprite* item = button->getItem();
        if (item->getDisabledImage()->isVisible())
            return "disabled";
        if (item->getSelectedImage()->isVisible())
            return "pressed";
        return item->getNormalImage()->isVisible() ? "normal" : "none";
    }

    int presses = 0;
    engine::Node* lastSender = nullptr;
};

struct TouchPath {
    const char* name;
    std::vector<Vec2> points;   // down at the first, moves through the middle ones, up at the last
    int releaseButtonPresses;   // a UI_Button fires only when released over itself
    int touchDownButtonPresses; // a UI_ButtonTouchRun fires when touched, never on release
};

// The middle two paths both press on the button and slide off, and differ only in where the finger
// lifts: this decides the release button's result, while the touch-down button has fired once
// already. In the last path the press starts outside, so sliding onto the button fires neither
// kind.
const TouchPath kPaths[] = {
    {"tap on the button", {kOn, kOn}, 1, 1},
    {"press on it, slide off, lift off", {kOn, kBeside, kFarOff}, 0, 1},
    {"press on it, slide off and back, lift on it", {kOn, kFarOff, kOn, kOn}, 1, 1},
    {"press beside it, slide onto it, lift on it", {kFarOff, kOn, kOn}, 0, 0},
};

TEST_F(UI_ButtonTest, FiresOnReleaseOrOnTouchDownAlongTouchPaths) {
    for (const TouchPath& path : kPaths) {
        SCOPED_TRACE(path.name);
        for (bool touchDown : {false, true}) {
            SCOPED_TRACE(touchDown ? "UI_ButtonTouchRun" : "UI_Button");
            // Both branches become a UI_Button pointer, so the steps below drive either kind
            // through the base class.
            UI_Button* button = touchDown
                                    ? UI_ButtonTouchRun::allocUI_ButtonWithImage("btn", counting(), nullptr)
                                    : UI_Button::allocUI_ButtonWithImage("btn", counting(), nullptr);
            place(button);
            presses = 0;
            touchAt(InputEvent::Type::TouchBegan, path.points.front());
            // The count right after the touch down shows when the handler ran. The final count
            // alone could not tell the two kinds apart on a plain tap, where both end at 1.
            const int afterDown = presses;
            // Writing i + 1 < size leaves out the first and last points, which are sent as down
            // and up. A two-point tap therefore sends no move at all.
            for (size_t i = 1; i + 1 < path.points.size(); ++i)
                touchAt(InputEvent::Type::TouchMoved, path.points[i]);
            touchAt(InputEvent::Type::TouchEnded, path.points.back());
            EXPECT_EQ(presses, touchDown ? path.touchDownButtonPresses : path.releaseButtonPresses);
            if (touchDown)
                EXPECT_EQ(afterDown, presses) << "a touch-down button fires before the finger lifts";
            else
                EXPECT_EQ(afterDown, 0) << "a button fires only when the finger lifts";
            // The next button goes to the same place, so this one has to be gone or it would lie
            // under the same touches.
            button->removeFromParent();
        }
    }
}

TEST_F(UI_ButtonTest, TheHandlerReceivesTheButtonAndThePressedLookShowsWhileHeld) {
    UI_Button* button = place(UI_Button::allocUI_ButtonWithImage("btn", counting(), nullptr));
    EXPECT_STREQ(shownPicture(button), "normal");
    touchAt(InputEvent::Type::TouchBegan, kOn);
    EXPECT_STREQ(shownPicture(button), "pressed");
    // Sliding off drops the pressed look while the finger is still down. Coming back and lifting
    // on the button still counts as a press, as the sender check at the end shows.
    touchAt(InputEvent::Type::TouchMoved, kFarOff);
    EXPECT_STREQ(shownPicture(button), "normal");
    touchAt(InputEvent::Type::TouchMoved, kOn);
    touchAt(InputEvent::Type::TouchEnded, kOn);
    EXPECT_STREQ(shownPicture(button), "normal");
    // The sender is the UI_Button itself, not the menu item inside it, so a handler can act on the
    // whole button.
    EXPECT_EQ(lastSender, button);
}

TEST_F(UI_ButtonTest, GeometryCentresTheItemAndTheHighlightInTheButton) {
    UI_Button* button =
        place(UI_Button::allocUI_ButtonWithImage("btn.png", "btn_sel.png", "other_sel.png", counting(), ""));
    EXPECT_FLOAT_EQ(button->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(button->getContentSize().height, 60);
    // {50, 30} is the middle of a 100 × 60 picture in its own coordinates. Converted to world
    // space it must land on kOn, whatever anchors and offsets lie between the item and the button.
    const Vec2 itemCentre = button->getItem()->convertToWorldSpace({50, 30});
    EXPECT_FLOAT_EQ(itemCentre.x, kOn.x);
    EXPECT_FLOAT_EQ(itemCentre.y, kOn.y);
    const Vec2 highlightCentre = button->getHighlight()->convertToWorldSpace({50, 30});
    EXPECT_FLOAT_EQ(highlightCentre.x, kOn.x);
    EXPECT_FLOAT_EQ(highlightCentre.y, kOn.y);
    EXPECT_FALSE(button->getHighlight()->isVisible());
}

TEST_F(UI_ButtonTest, SetSelectedShowsThePressedLookAndIgnoresTouchesUntilUndone) {
    for (bool touchDown : {false, true}) {
        SCOPED_TRACE(touchDown ? "UI_ButtonTouchRun" : "UI_Button");
        UI_Button* button = touchDown ? UI_ButtonTouchRun::allocUI_ButtonWithImage("btn", counting(), nullptr)
                                      : UI_Button::allocUI_ButtonWithImage("btn", counting(), nullptr);
        place(button);
        presses = 0;
        // Selecting swaps the menu for the highlight: one is hidden and the other shown. The tap
        // after undoing it must count again, which proves the state can be reversed.
        button->setSelected(true);
        EXPECT_TRUE(button->getHighlight()->isVisible());
        EXPECT_FALSE(button->getMenu()->isVisible());
        tap(kOn.x, kOn.y);
        EXPECT_EQ(presses, 0);
        button->setSelected(false);
        EXPECT_FALSE(button->getHighlight()->isVisible());
        tap(kOn.x, kOn.y);
        EXPECT_EQ(presses, 1);
        button->removeFromParent();
    }
}

TEST_F(UI_ButtonTest, SetDisableShowsTheDisabledPictureAndIgnoresTouchesUntilEnabled) {
    UI_Button* button = place(UI_Button::allocUI_ButtonWithImage("btn", counting(), nullptr));
    button->setDisable();
    EXPECT_STREQ(shownPicture(button), "disabled");
    tap(kOn.x, kOn.y);
    EXPECT_EQ(presses, 0);
    button->setEnable();
    EXPECT_STREQ(shownPicture(button), "normal");
    tap(kOn.x, kOn.y);
    EXPECT_EQ(presses, 1);

    UI_ButtonTouchRun* touchRun = UI_ButtonTouchRun::allocUI_ButtonWithImage("btn", counting(), nullptr);
    button->removeFromParent();
    // The first button is out of the scene by now, so these touches can reach only the touch-down
    // one.
    place(touchRun)->setDisable();
    touchAt(InputEvent::Type::TouchBegan, kOn);
    touchAt(InputEvent::Type::TouchEnded, kOn);
    // Still the 1 left by the first button, as presses is not reset between the two halves.
    EXPECT_EQ(presses, 1);
    EXPECT_STREQ(shownPicture(touchRun), "disabled");
}

// Unlike setDisable, this blocks touches without changing the look, so the normal picture must
// stay.
TEST_F(UI_ButtonTest, SetTouchEnabledFalseIgnoresTouchesAndKeepsThePictures) {
    UI_Button* button = place(UI_Button::allocUI_ButtonWithImage("btn", counting(), nullptr));
    button->setTouchEnabled(false);
    tap(kOn.x, kOn.y);
    EXPECT_EQ(presses, 0);
    EXPECT_STREQ(shownPicture(button), "normal");
    button->setTouchEnabled(true);
    tap(kOn.x, kOn.y);
    EXPECT_EQ(presses, 1);
}

TEST_F(UI_ButtonTest, LabelsFollowTheMemberOfTheFamily) {
    struct Case {
        const char* name;
        UI_Button* button;
        float size;
    };
    // The big-image calls take a folder and a base name. The three files must exist before the
    // table below builds its buttons, since the pictures are read from them.
    resources.addPicture("Banner/wide.png", 300, 90);
    resources.addPicture("Banner/wide_sel.png", 300, 90);
    resources.addPicture("Banner/wide_dis.png", 300, 90);
    const Case cases[] = {
        {"button from frames", UI_Button::allocUI_ButtonWithImage("btn", counting(), "Go"), 56},
        {"button from big images", UI_Button::allocUI_ButtonWithBigImage("Banner", "wide", counting(), "Go"),
         36},
        {"touch-down button", UI_ButtonTouchRun::allocUI_ButtonWithImage("btn", counting(), "Go"), 36},
        {"touch-down button from big images",
         UI_ButtonTouchRun::allocUI_ButtonWithBigImage("Banner", "wide", counting(), "Go"), 36},
    };
    // These buttons are not added to the scene, so no frame may be stepped here: the autorelease
    // pool would let go of them while the table still points at them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.button->getLabel(), nullptr);
        EXPECT_EQ(c.button->getLabel()->getString(), "Go");
        EXPECT_FLOAT_EQ(c.button->getLabel()->getFontSize(), c.size);
        // The label must be centred on the button's actual size: at (150, 45) for the 300 × 90
        // pictures.
        const engine::Size size = c.button->getContentSize();
        EXPECT_FLOAT_EQ(c.button->getLabel()->getPosition().x, size.width / 2);
        EXPECT_FLOAT_EQ(c.button->getLabel()->getPosition().y, size.height / 2);
    }
    EXPECT_FLOAT_EQ(cases[1].button->getContentSize().width, 300) << "big images are read from their files";

    // An empty string still makes a label, so text can be set on it later, while a null pointer
    // makes none and getLabel returns null.
    UI_Button* empty = UI_Button::allocUI_ButtonWithImage("btn", counting(), "");
    ASSERT_NE(empty->getLabel(), nullptr);
    EXPECT_EQ(empty->getLabel()->getString(), "");
    EXPECT_EQ(UI_Button::allocUI_ButtonWithImage("btn", counting(), nullptr)->getLabel(), nullptr);
}

TEST_F(UI_ButtonTest, ABigImageButtonFiresOnRelease) {
    resources.addPicture("Banner/wide.png", 300, 90);
    resources.addPicture("Banner/wide_sel.png", 300, 90);
    resources.addPicture("Banner/wide_dis.png", 300, 90);
    UI_Button* button = place(UI_Button::allocUI_ButtonWithBigImage("Banner", "wide", counting(), nullptr));
    // 140 to the right of the centre is inside the 300 wide picture, whose edge is at 150, but
    // would miss a 100 wide button. The press therefore also proves that the touch area follows
    // the big image.
    touchAt(InputEvent::Type::TouchBegan, {kOn.x + 140, kOn.y});
    EXPECT_EQ(presses, 0);
    touchAt(InputEvent::Type::TouchEnded, {kOn.x + 140, kOn.y});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(lastSender, button);
}

TEST_F(UI_ButtonTest, MissingPicturesStillBuildAButtonThatDrawsNothing) {
    UI_Button* button = place(UI_Button::allocUI_ButtonWithImage("no_such_picture", counting(), ""));
    EXPECT_EQ(button->getItem()->getNormalImage()->getSpriteFrame(), nullptr);
    EXPECT_FLOAT_EQ(button->getContentSize().width, 0);
    // With no picture the button has zero width, and a tap far from it must not reach the handler.
    tap(kFarOff.x, kFarOff.y);
    EXPECT_EQ(presses, 0);
}

// Guards against a handler that removes its own button destroying the button or its container while they
// are still handling the touch (ASan reports the use after free).
TEST_F(UI_ButtonTest, AHandlerMayRemoveItsOwnButton) {
    for (bool touchDown : {false, true}) {
        SCOPED_TRACE(touchDown ? "UI_ButtonTouchRun" : "UI_Button");
        // The touch-down button removes itself during TouchBegan, so the TouchEnded after it
        // arrives with no button in the scene. The release button goes during TouchEnded.
        auto removeSelf = [this](engine::Node* sender) {
            ++presses;
            sender->removeFromParent();
        };
        UI_Button* button = touchDown ? UI_ButtonTouchRun::allocUI_ButtonWithImage("btn", removeSelf, nullptr)
                                      : UI_Button::allocUI_ButtonWithImage("btn", removeSelf, nullptr);
        place(button);
        stepFrames(1); // the autorelease pool lets go: the scene holds the only reference
        presses = 0;
        touchAt(InputEvent::Type::TouchBegan, kOn);
        touchAt(InputEvent::Type::TouchEnded, kOn);
        // After the touches only the counter and the scene are checked, because the button may
        // already be destroyed and its pointer must not be used.
        EXPECT_EQ(presses, 1);
        EXPECT_TRUE(scene->getChildren().empty());
    }
}

} // namespace
