/*
 * Drives a menu that activates its items on touch-down, mostly by sending touches through the
 * fixture and then reading the selection, the tracked item and a counter per item. A touch that
 * begins on an active item activates it and starts tracking; moves only shift the pressed look,
 * and lifting ends tracking without a second activation. Other tests cover touches the menu must
 * not claim, handlers called out of turn, removal in the middle of a touch, and how the list of
 * items is built.
 */
#include "Extensions/ExMenu.h"

#include "WidgetFixture.h"

#include "engine/EventDispatcher.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using engine::InputEvent;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::Sprite;

namespace {

// Two 100 × 60 items side by side in a touch-down menu: A centred at (400, 500), B at (600, 500).
class ExMenuTest : public rovix::test::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        a = makeItem(activationsA);
        b = makeItem(activationsB);
        menu = ExMenu::create(a, b);
        // Creation places the menu in the middle of the screen. Moving it to the origin lets the
        // item positions below be used directly as touch coordinates.
        menu->setPosition(0, 0);
        a->setPosition(400, 500);
        b->setPosition(600, 500);
        scene->addChild(menu);
    }
    // The callback keeps a reference to the counter, so the counter must live for as long as the
    // item can be activated.
    static MenuItemSprite* makeItem(int& activations) {
        return MenuItemSprite::create(Sprite::createWithSpriteFrameName("btn.png"),
                                      Sprite::createWithSpriteFrameName("btn_sel.png"),
                                      Sprite::createWithSpriteFrameName("btn_dis.png"),
                                      [&activations](engine::Ref*) { ++activations; });
    }

    ExMenu* menu = nullptr;
    MenuItemSprite* a = nullptr;
    MenuItemSprite* b = nullptr;
    int activationsA = 0;
    int activationsB = 0;
};

TEST_F(ExMenuTest, TouchDownActivatesAtOnceAndLiftingActivatesNothing) {
    touch(InputEvent::Type::TouchBegan, 400, 500);
    EXPECT_EQ(activationsA, 1);
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(menu->isTracking());
    touch(InputEvent::Type::TouchEnded, 400, 500);
    // Still 1: lifting on the same item must not count as a second activation.
    EXPECT_EQ(activationsA, 1);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(menu->isTracking());
}

TEST_F(ExMenuTest, SlidingBetweenItemsMovesThePressedLookAndActivatesNeither) {
    touch(InputEvent::Type::TouchBegan, 400, 500);
    touch(InputEvent::Type::TouchMoved, 600, 500);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(menu->getTrackedItem(), b);
    // A covers x 350 to 450 and B 550 to 650, both at y 470 to 530, so this point is off both. The
    // touch stays alive with no tracked item, and the next move can pick A up again.
    touch(InputEvent::Type::TouchMoved, 500, 800);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(menu->getTrackedItem(), nullptr);
    touch(InputEvent::Type::TouchMoved, 400, 500);
    touch(InputEvent::Type::TouchEnded, 400, 500);
    EXPECT_EQ(activationsA, 1) << "only the touch-down activated";
    EXPECT_EQ(activationsB, 0);
}

TEST_F(ExMenuTest, TouchesThatFindNoActiveItemAreNotClaimed) {
    struct Case {
        const char* name;
        float x;
        std::function<void()> arrange;
    };
    // The first case touches x = 500, in the gap between A's right edge at 450 and B's left edge
    // at 550. The others touch A itself, so only the changed state can be what keeps the touch
    // from being claimed.
    const Case cases[] = {
        {"between the items", 500, [] {}},
        {"menu disabled", 400, [this] { menu->setEnabled(false); }},
        {"menu hidden", 400, [this] { menu->setVisible(false); }},
        {"an ancestor hidden", 400, [this] { scene->setVisible(false); }},
        {"item disabled", 400, [this] { a->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const float x = c.x;
        touch(InputEvent::Type::TouchBegan, x, 500);
        EXPECT_FALSE(menu->isTracking());
        touch(InputEvent::Type::TouchEnded, x, 500);
        EXPECT_EQ(activationsA + activationsB, 0);
        // The cases share one menu and scene, so every state a case may have changed is restored.
        // Otherwise a later case could pass because of an earlier one.
        menu->setEnabled(true);
        menu->setVisible(true);
        scene->setVisible(true);
        a->setEnabled(true);
    }
}

TEST_F(ExMenuTest, TouchesInTheWrongStateWriteOneLogLineEach) {
    // This touch never began on the menu. The handlers are called directly to reach them while
    // nothing is being tracked.
    engine::Touch stray;
    struct Case {
        const char* line;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"[ExMenu ccTouchMoved] -- invalid state", [&] { menu->onTouchMoved(&stray, nullptr); }},
        {"[ExMenu ccTouchEnded] -- invalid state", [&] { menu->onTouchEnded(&stray, nullptr); }},
        {"[ExMenu ccTouchCancelled] -- invalid state", [&] { menu->onTouchCancelled(&stray, nullptr); }},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        c.call();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    EXPECT_FALSE(menu->isTracking());
}

TEST_F(ExMenuTest, RemovingTheTrackedItemOrLeavingTheSceneStopsTracking) {
    touch(InputEvent::Type::TouchBegan, 400, 500);
    // Removing the item forgets it but does not end the touch, so the move below can still select
    // B.
    menu->removeChild(a);
    EXPECT_EQ(menu->getTrackedItem(), nullptr);
    touch(InputEvent::Type::TouchMoved, 600, 500);
    EXPECT_EQ(menu->getTrackedItem(), b);
    touch(InputEvent::Type::TouchEnded, 600, 500);

    touch(InputEvent::Type::TouchBegan, 600, 500);
    // Holds a reference across the removal. Without it, taking the menu from its parent could
    // destroy it before the checks below read it.
    engine::RefPtr<ExMenu> keep = menu;
    menu->removeFromParent();
    EXPECT_FALSE(b->isSelected());
    EXPECT_FALSE(menu->isTracking());
    EXPECT_EQ(menu->getTrackedItem(), nullptr);
    // The lift arrives after the menu has left the scene and must change nothing. B's count of 1
    // comes from the second touch-down alone, as sliding onto B earlier did not activate it.
    touch(InputEvent::Type::TouchEnded, 600, 500);
    EXPECT_EQ(activationsB, 1) << "moving onto B activated nothing; touching it did";
}

// Guards the container's hold on itself: the handler removes the menu, which would otherwise die while
// its touch-began is still running.
TEST_F(ExMenuTest, AHandlerMayRemoveTheMenu) {
    MenuItem* remover = MenuItem::create([this](engine::Ref*) { menu->removeFromParent(); });
    // A plain item has no picture to take a size from, so it is given one to be touchable. It
    // covers x 775 to 825, clear of B.
    remover->setContentSize({50, 50});
    remover->setPosition(800, 500);
    menu->addChild(remover);
    stepFrames(1);
    touch(InputEvent::Type::TouchBegan, 800, 500);
    // Only the scene is examined from here on, because the menu may already be destroyed and its
    // pointer must not be used.
    EXPECT_TRUE(scene->getChildren().empty());
    touch(InputEvent::Type::TouchEnded, 800, 500);
}

TEST_F(ExMenuTest, CreationTakesItemsUpToTheFirstNullInListOrder) {
    int unused = 0;
    MenuItem* first = makeItem(unused);
    MenuItem* second = makeItem(unused);
    MenuItem* afterNull = makeItem(unused);
    // The cast makes the null a MenuItem pointer in the argument list. Creation stops there, so
    // the item after it gets no parent, while those before it get z orders 0 and 1 from their
    // place in the list.
    ExMenu* listed = ExMenu::create(first, second, static_cast<MenuItem*>(nullptr), afterNull);
    ASSERT_EQ(listed->getChildrenCount(), 2u);
    EXPECT_EQ(first->getLocalZOrder(), 0);
    EXPECT_EQ(second->getLocalZOrder(), 1);
    EXPECT_EQ(afterNull->getParent(), nullptr);
    EXPECT_TRUE(listed->isEnabled());
    // The menu spans the full design width of 1920 and sits at its middle, 1920 / 2 = 960.
    EXPECT_FLOAT_EQ(listed->getContentSize().width, 1920);
    EXPECT_FLOAT_EQ(listed->getPosition().x, 960);
    EXPECT_TRUE(listed->isIgnoreAnchorPointForPosition());
    listed->setOpacity(100);
    EXPECT_EQ(first->getDisplayedOpacity(), 100) << "the container's opacity reaches its items";
}

TEST_F(ExMenuTest, AChildThatIsNotAMenuItemIsLoggedAndKept) {
    // Adding and removing are captured separately, so each must write its own message. The
    // stranger still becomes a child: the log warns but does not refuse it.
    testing::internal::CaptureStderr();
    engine::Node* stranger = engine::Node::create();
    menu->addChild(stranger);
    const std::string added = testing::internal::GetCapturedStderr();
    EXPECT_NE(added.find("ExMenu addChild"), std::string::npos) << added;
    EXPECT_EQ(stranger->getParent(), menu);
    testing::internal::CaptureStderr();
    menu->removeChild(stranger);
    const std::string removed = testing::internal::GetCapturedStderr();
    EXPECT_NE(removed.find("ExMenu removeChild"), std::string::npos) << removed;
}

} // namespace
