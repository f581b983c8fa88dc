#pragma once

#include "TestPaths.h"
#include "TitleFixture.h"

#include "data/User.h"
#include "popups/ItemCard.h"
#include "popups/Popup_ItemShop.h"
#include "scene/GameScene.h"
#include "watch/UI_Watch.h"
#include "widgets/UI_Button.h"

#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace rovix::test {

// The game's own catalog with three changes the shop must cope with: slot 3 is a link that opens nothing,
// slot 8 has no card in the strip ("display" off), and the continue item of slot 4 is unlimited.
inline std::string writeShopCatalog(const std::string& directory) {
    nlohmann::json catalog = nlohmann::json::parse(std::ifstream(sourceDir() + "/server/catalog.json"));
    nlohmann::json& items = catalog.at("items");
    items[3]["type"] = 0;
    items[3]["id"] = "rovix.link.3";
    items[8]["display"] = false;
    items[4]["infinity"] = true;
    items[4]["count"] = 1;
    items[4]["continue_count"] = 2;
    const std::string path = directory + "/catalog.json";
    std::ofstream(path) << catalog.dump();
    return path;
}

// A signed-in player at the title, with the catalog above.
class ShopFixture : public TitleFixture {
protected:
    void SetUp() override {
        HarnessOptions options;
        options.catalogPath = writeShopCatalog(_catalogDir.path());
        ASSERT_NO_FATAL_FAILURE(boot(options));
        harness->signIn();
        ASSERT_TRUE(g_user && g_user->isLoadedGameData());
    }

    Popup_ItemShop* shop() { return scene()->getItemShopPopup(); }
    ItemCard* card(long slot) { return shop() ? shop()->getItemCard(slot) : nullptr; }

    void openShop() {
        tapWatchButton("watchbody_btn_itemshop");
        ASSERT_EQ(scene()->getPopupStatus(), POPUP_ITEM_SHOP);
    }
    // Until the last answer is in and the busy indicator is gone.
    void waitForAnswers() {
        ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getLoadingCount() == 0; }));
    }

    // A mark in the record that only a save carries to the server: slot 7's count, set without saving.
    static constexpr long kMarkSlot = 7;
    void markRecord() { g_user->setItemCount(kMarkSlot, 42); }
    // Whether the server's copy has the mark: a fresh root layer loads the record back (ends the test's
    // scene).
    bool serverHasTheMark() {
        waitForAnswers();
        scene()->restartGame(scene());
        harness->stepUntil([] { return g_user->isLoadedGameData() && g_gameScene->getLoadingCount() == 0; });
        return g_user->getItemCount(kMarkSlot) == 42;
    }

    // Drags the strip with a finger on the cards' pictures, where no button lies.
    void drag(float dx) {
        engine::ScrollView* view = shop()->getScrollView();
        const engine::Vec2 start =
            view->convertToWorldSpace({view->getViewSize().width / 2, view->getViewSize().height * 0.8f});
        harness->touch(engine::InputEvent::Type::TouchBegan, start);
        harness->touch(engine::InputEvent::Type::TouchMoved, {start.x + dx / 2, start.y});
        harness->touch(engine::InputEvent::Type::TouchMoved, {start.x + dx, start.y});
        harness->touch(engine::InputEvent::Type::TouchEnded, {start.x + dx, start.y});
    }
    // Drags until the button's centre is in the strip's window.
    void bringIntoView(UI_Button* button) {
        engine::ScrollView* view = shop()->getScrollView();
        for (int i = 0; i < 20; ++i) {
            const float x = view->convertToNodeSpace(GameHarness::centreOf(button)).x;
            if (x > 40 && x < view->getViewSize().width - 40)
                return;
            drag(x < 40 ? 500.0f : -500.0f);
        }
        FAIL() << "the button never came into view";
    }
    // A real touch at a card's button, scrolled into view first.
    void tapCard(long slot, bool buy) {
        ItemCard* c = card(slot);
        ASSERT_NE(c, nullptr) << slot;
        UI_Button* button = buy ? c->getBuyButton() : c->getUseButton();
        bringIntoView(button);
        harness->tap(GameHarness::centreOf(button));
    }

private:
    TempDir _catalogDir{"rovix-shop-catalog"}; // removed after TearDown has ended the game
};

inline bool isEnabled(const UI_Button* button) {
    return button->getItem()->isEnabled();
}

} // namespace rovix::test
