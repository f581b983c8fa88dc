/*
 * Sends touches through the fixture to menus in the scene and checks which items fire. The items'
 * callbacks append their names to one shared list, so its contents show both what was activated
 * and in what order.
 */
#include "EngineFixture.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

using namespace engine;
using rovix::test::EngineFixture;
using Type = InputEvent::Type;

class MenuTest : public EngineFixture {
protected:
    // A 100 × 100 item at (x, y) of a menu placed at the origin.
    MenuItemSprite* addItem(Menu* menu, float x, float y, const std::string& name) {
        // Called once for each image, because the normal, selected and disabled pictures are
        // separate nodes whose visibility is switched independently.
        auto box = [] {
            Sprite* sprite = Sprite::create();
            sprite->setContentSize({100, 100});
            return sprite;
        };
        MenuItemSprite* item =
            MenuItemSprite::create(box(), box(), box(), [this, name](Ref*) { activated.push_back(name); });
        // With the anchor at the corner, an item at (200, 0) covers x 200..300, and a touch at x
        // 250 hits its middle.
        item->setAnchorPoint({0, 0});
        item->setPosition(x, y);
        menu->addItem(item);
        return item;
    }
    Menu* addMenu() {
        Menu* menu = Menu::create();
        menu->setPosition(0, 0);
        scene->addChild(menu);
        return menu;
    }
    std::vector<std::string> activated;
};

TEST_F(MenuTest, ItemActivatesOnReleaseOverItself) {
    Menu* menu = addMenu();
    MenuItemSprite* item = addItem(menu, 0, 0, "a");
    touch(Type::TouchBegan, 50, 50);
    EXPECT_TRUE(activated.empty());
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    touch(Type::TouchEnded, 50, 50);
    EXPECT_EQ(activated, std::vector<std::string>{"a"});
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, SlidingOffOrOntoAnotherItemActivatesTheOneUnderTheRelease) {
    Menu* menu = addMenu();
    addItem(menu, 0, 0, "a");
    addItem(menu, 200, 0, "b");
    touch(Type::TouchBegan, 50, 50);
    touch(Type::TouchMoved, 150, 50); // between the two
    touch(Type::TouchEnded, 150, 50);
    EXPECT_TRUE(activated.empty());
    // The list is still empty from the first gesture, so the final comparison shows that only b
    // fired, although the press began on a.
    touch(Type::TouchBegan, 50, 50);
    touch(Type::TouchMoved, 250, 50);
    touch(Type::TouchEnded, 250, 50);
    EXPECT_EQ(activated, std::vector<std::string>{"b"});
}

TEST_F(MenuTest, DisabledHiddenAndMissedItemsTakeNoTouch) {
    Menu* menu = addMenu();
    MenuItemSprite* disabled = addItem(menu, 0, 0, "disabled");
    disabled->setEnabled(false);
    EXPECT_TRUE(disabled->getDisabledImage()->isVisible());
    // The tap at x 250 falls inside this item's box, so only its being hidden keeps it from
    // firing.
    addItem(menu, 200, 0, "hidden")->setVisible(false);
    tap(50, 50);
    tap(250, 50);
    tap(500, 500);
    EXPECT_TRUE(activated.empty());
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    Menu* menu = addMenu();
    MenuItemSprite* item = addItem(menu, 0, 0, "a");
    // Takes the menu out of the scene, and the item with it, while the item's own callback is
    // still running. The touch handling must survive that.
    item->setCallback([menu](Ref*) { menu->removeFromParent(); });
    tap(50, 50);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(MenuTest, ItemsScrolledOutOfAScrollViewsWindowTakeNoTouch) {
    // A 400 × 100 window at (100, 0) onto a strip whose item starts 600 units in, out of sight.
    Layer* strip = Layer::create();
    strip->setContentSize({1000, 100});
    ScrollView* view = ScrollView::create({400, 100}, strip);
    view->setPosition(100, 0);
    scene->addChild(view);
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    strip->addChild(menu);
    addItem(menu, 600, 0, "far");
    // The item lies at 100 + 600 = 700..800 in the scene, so this touch is within its box but
    // outside the window, which ends at x 500.
    touch(Type::TouchBegan, 750, 50);
    touch(Type::TouchEnded, 750, 50);
    EXPECT_TRUE(activated.empty()) << "drawn nowhere, so not there to touch";

    view->setContentOffset({-400, 0}); // the item now shows at 300..400
    touch(Type::TouchBegan, 350, 50);
    touch(Type::TouchEnded, 350, 50);
    EXPECT_EQ(activated, std::vector<std::string>{"far"});
}
