/*
 * Drives the item shop popup with taps and stepped time, and checks that the cards, the global
 * user record and the test server agree. tapCard presses a card's buy button when its second
 * argument is true and its use button when false. A purchase changes the record at once but the
 * card only once the save is answered or has failed, so tests call waitForAnswers before reading a
 * card. To learn whether a save went out, a test marks the record and then asks the server for the
 * mark. The last tests follow the pausing of a run under the shop.
 */
#include "ShopFixture.h"

#include "SilentServer.h"

#include "app/LocalizedString.h"
#include "data/InappInfo.h"
#include "data/Request.h"
#include "popups/Popup_Notice.h"
#include "run/Config.h"
#include "run/ObjCar.h"
#include "run/UI_PlayScreen.h"
#include "screens/UI_OptionScreen.h"

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

using engine::Color4B;
using engine::KeyCode;
using engine::Vec2;
using rovix::test::GameHarness;
using rovix::test::isEnabled;
using rovix::test::ShopFixture;

namespace {

const Color4B kRed{255, 0, 0, 255};
const Color4B kYellow{255, 255, 0, 255};

class ItemShop : public ShopFixture {};

// Takes a snapshot of the cars as column and row pairs in the order of getCars(). Two snapshots
// are equal only if no car has moved, come or gone in between, which is how the frozen run is
// checked further down.
std::vector<std::pair<int, int>> carCells(const UI_PlayScreen* play) {
    std::vector<std::pair<int, int>> cells;
    for (const auto& car : play->getCars())
        cells.emplace_back(car->getCurrentCol(), car->getCurrentRow());
    return cells;
}

// All rows share one shop and one user record. Slots 1, 2 and 9 occur twice, so each row sets both
// the count and the used flag of its slot and inherits neither from the row before.
TEST_F(ItemShop, CardStatesFollowTheRecord) {
    openShop();
    struct Case {
        const char* name;
        long slot;
        int count;
        bool used;
        bool useEnabled, buyEnabled;
        const char* countText;
        Color4B countColour;
    };
    // Free items show "∞" and can be used whatever their count, as slot 1 does with a count of 0.
    // The unlimited battery in slot 9 must be held first: a count of 1 gives "∞" and a disabled
    // buy button, a count of 0 gives a red "0 EA" and an enabled one. An item in use has its use
    // button disabled.
    const Case cases[] = {
        {"free skin in use", 10, 1, true, false, false, "∞", kYellow},
        {"paid continue, none held", 2, 0, false, false, true, "0 EA", kRed},
        {"paid continue, three held", 2, 3, false, true, true, "3 EA", kYellow},
        {"unlimited battery held", 9, 1, false, true, false, "∞", kYellow},
        {"unlimited battery not held", 9, 0, false, false, true, "0 EA", kRed},
        {"free continue not in use", 1, 1, false, true, false, "∞", kYellow},
        {"free continue, a count of 0", 1, 0, false, true, false, "∞", kYellow},
        {"hidden battery card", 8, 4, false, true, true, "4 EA", kYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_user->setItemCount(c.slot, c.count);
        g_user->setUsedFlag(c.slot, c.used);
        // The record is written directly here, with no tap and no save to refresh the cards, so
        // they have to be told to read it again.
        scene()->reflashItemCards();
        // Looked up after the refresh, so the checks don't depend on a card object from an earlier
        // row. Slot 8 has a card as well, although the strip never shows it.
        ItemCard* shown = card(c.slot);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(isEnabled(shown->getUseButton()), c.useEnabled);
        EXPECT_EQ(isEnabled(shown->getBuyButton()), c.buyEnabled);
        EXPECT_EQ(shown->getCountLabel()->getString(), c.countText);
        EXPECT_EQ(shown->getCountLabel()->getTextColor(), c.countColour);
        EXPECT_EQ(shown->getUsedTag()->isVisible(), c.used);
    }
}

TEST_F(ItemShop, CardsAreStackedFromTheBottomAndLinksHaveOnlyTheirButton) {
    openShop();
    ItemCard* skin = card(11);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getContentSize(), engine::Size(ItemCard::kWidth, ItemCard::kHeight));
    UI_Button* buy = skin->getBuyButton();
    UI_Button* use = skin->getUseButton();
    // The column is built upwards from y = 0 with gaps of 30. If both buttons were 60 high, the
    // use button would stand at 90 and the count label at 90 + 60 + 30 = 180.
    EXPECT_EQ(buy->getPosition(), Vec2(211, 0));
    EXPECT_EQ(use->getPosition(), Vec2(211, buy->getContentSize().height + 30));
    EXPECT_EQ(skin->getCountLabel()->getPosition(),
              Vec2(211, use->getPositionY() + use->getContentSize().height + 30));
    ASSERT_NE(buy->getLabel(), nullptr);
    EXPECT_EQ(buy->getLabel()->getString(), skin->getPrice());
    EXPECT_EQ(use->getLabel()->getString(), "Use");
    // With the anchor at its own top left corner, the tag hangs down from the card's top edge
    // instead of standing above it.
    EXPECT_EQ(skin->getUsedTag()->getPosition(), Vec2(0, ItemCard::kHeight));
    EXPECT_EQ(skin->getUsedTag()->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(card(10)->getBuyButton()->getLabel()->getString(), "Free");

    // These three slots are links, not items that can be held, so there is nothing to use or to
    // count and only the buy button is visible.
    for (long slot : {0L, 3L, 14L}) {
        SCOPED_TRACE(slot);
        ASSERT_NE(card(slot), nullptr);
        EXPECT_TRUE(card(slot)->getBuyButton()->isVisible());
        EXPECT_FALSE(card(slot)->getUseButton()->isVisible());
        EXPECT_FALSE(card(slot)->getCountLabel()->isVisible());
    }
}

TEST_F(ItemShop, TheStripShowsTheDisplayedCardsInCatalogOrderAndAFingerDragsIt) {
    openShop();
    engine::ScrollView* view = shop()->getScrollView();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    EXPECT_EQ(view->getViewSize().width, win.width - 200);
    EXPECT_EQ(view->getPositionX(), 100);
    engine::Node* strip = view->getContainer();
    ASSERT_EQ(strip->getChildrenCount(), 14u) << "fifteen entries, one without display";
    EXPECT_EQ(card(8)->getParent(), nullptr) << "made, kept, not shown";
    // Cards are scaled to fill the height of the view, so their step along the strip is the scaled
    // width plus 20. With a scaled width of 200 they stand at 0, 220, 440 and so on.
    const float scale = view->getViewSize().height / ItemCard::kHeight;
    float x = 0;
    for (long slot = 0; slot < 15; ++slot) {
        // The card without display takes no place, so x does not advance for it and slot 9 follows
        // directly after slot 7.
        if (slot == 8)
            continue;
        SCOPED_TRACE(slot);
        EXPECT_FLOAT_EQ(card(slot)->getPositionX(), x);
        EXPECT_FLOAT_EQ(card(slot)->getScale(), scale);
        x += ItemCard::kWidth * scale + 20;
    }
    // x has run one gap past the last card. Fourteen cards of 200 with thirteen gaps of 20 make
    // 3060, which is 14 * 220 - 20.
    EXPECT_FLOAT_EQ(strip->getContentSize().width, x - 20);

    drag(-300);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -300);
    // From -300 this drag would lead to 200, so the offset has to be stopped at 0.
    drag(500);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0) << "not past the first card";
    // Ten drags add up to 8000, meant to run well past the end. The limit is negative because the
    // strip is wider than the view: a strip of 3060 in a view of 880 stops at -2180.
    for (int i = 0; i < 10; ++i)
        drag(-800);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, view->getViewSize().width - strip->getContentSize().width)
        << "not past the last card";
}

TEST_F(ItemShop, BuyGrantsAtOnceAndTheCardShowsItWhenTheSaveIsAnswered) {
    openShop();
    ASSERT_EQ(card(5)->getCountLabel()->getString(), "0 EA");
    {
        // A server that never answers: the save's answer is the local time-out, 21 s later.
        rovix::test::SilentServer silent;
        Request::setServerUrl(silent.url());
        tapCard(5, true);
        EXPECT_EQ(g_user->getItemCount(5), 5) << "granted at once";
        // Counted at 60 steps a second, this is 20 s, just short of the 21 s time-out. The two
        // further seconds below cross it, so the pair of checks pins the card's refresh to the
        // failed save and not to the purchase.
        harness->stepWithoutWaiting(20 * 60);
        EXPECT_EQ(card(5)->getCountLabel()->getString(), "0 EA") << "shown when the save is answered";
        harness->stepWithoutWaiting(2 * 60);
        EXPECT_EQ(card(5)->getCountLabel()->getString(), "5 EA") << "a failed save refreshes the card too";
        EXPECT_TRUE(isEnabled(card(5)->getUseButton()));
        ASSERT_EQ(scene()->getPopupStatus(), POPUP_NOTICE) << "the save-failure notice";
        // The real server is put back before the block ends, because the silent one is destroyed
        // there and later saves need a server that answers.
        Request::setServerUrl(harness->server()->baseUrl());
    }
    harness->pressKey(KeyCode::Back);

    tapCard(9, true); // the unlimited battery: once held, it cannot be bought again
    waitForAnswers();
    EXPECT_EQ(g_user->getItemCount(9), 1);
    EXPECT_EQ(card(9)->getCountLabel()->getString(), "∞");
    EXPECT_FALSE(isEnabled(card(9)->getBuyButton()));
    // The mark would reach the server with any save, so its absence after the tap shows that none
    // was sent.
    markRecord();
    tapCard(9, true);
    EXPECT_FALSE(serverHasTheMark()) << "a disabled buy button sends nothing";
    EXPECT_EQ(g_user->getItemCount(5), 5) << "the first grant was stored with the second";
    EXPECT_EQ(g_user->getItemCount(9), 1);
}

TEST_F(ItemShop, LinkCardsOpenTheirSiblingsStorePagesAndOthersNothing) {
    openShop();
    // Calls recorded while the game started and the shop opened are dropped, so the list below
    // holds only what the three taps caused. Slot 14 adds no page, which leaves two calls for
    // three taps.
    harness->host().calls.clear();
    markRecord();
    tapCard(0, true);
    tapCard(3, true);
    tapCard(14, true);
    const auto pages = harness->host().callsNamed("gotoGooglePlayForPackage");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].args[0], "com.tandora.lcdwrist.rovix");
    EXPECT_EQ(pages[1].args[0], "com.tandora.dialface.rovix");
    EXPECT_FALSE(serverHasTheMark()) << "a link sends no save";
}

TEST_F(ItemShop, UsingASecondContinueItemClearsTheFirstOnesTag) {
    openShop();
    tapCard(1, false);
    waitForAnswers();
    EXPECT_TRUE(card(1)->getUsedTag()->isVisible());
    EXPECT_FALSE(isEnabled(card(1)->getUseButton()));
    // Slot 2 is a paid item and its use button stays disabled while none is held, so it is bought,
    // and the card refreshed by the answer, before it can be used.
    tapCard(2, true);
    waitForAnswers();
    tapCard(2, false);
    waitForAnswers();
    EXPECT_TRUE(card(2)->getUsedTag()->isVisible());
    EXPECT_FALSE(card(1)->getUsedTag()->isVisible());
    EXPECT_TRUE(isEnabled(card(1)->getUseButton()));
    EXPECT_EQ(g_user->getUsedItemIndex(1), 2);
    EXPECT_TRUE(card(10)->getUsedTag()->isVisible()) << "other types keep theirs";
}

TEST_F(ItemShop, TheEquipmentRowShowsTheItemsInUse) {
    openShop();
    // The first two children of the row are fixed, so the pictures are counted and walked from
    // index 2.
    auto pictures = [this] { return shop()->getEquipment()->getChildrenCount() - 2; }; // line and caption
    EXPECT_EQ(pictures(), 1u) << "the free skin";
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    EXPECT_EQ(shop()->getEquipment()->getContentSize().width, win.width);
    tapCard(1, false);
    waitForAnswers();
    EXPECT_EQ(pictures(), 2u);
    // Each picture fills the row's height less 20, left to right after the caption.
    engine::Node* row = shop()->getEquipment();
    const float rowHeight = row->getContentSize().height;
    // The first picture starts 20 after the caption. With a caption 100 wide it stands at 120, and
    // if it is drawn 80 wide the next one stands at 220.
    float x = row->getChildren()[1]->getContentSize().width + 20;
    for (size_t i = 2; i < row->getChildrenCount(); ++i) {
        engine::Node* item = row->getChildren()[i];
        EXPECT_FLOAT_EQ(item->getPositionX(), x);
        EXPECT_FLOAT_EQ(item->getContentSize().height * item->getScale(), rowHeight - 20);
        x += item->getContentSize().width * item->getScale() + 20;
    }
}

TEST_F(ItemShop, ASkinChangesTheWatchOnlyWithoutARunOnScreen) {
    openShop();
    tapCard(11, true);
    waitForAnswers();
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    // Buying a skin does not put it on: the stored index is still that of the free skin.
    ASSERT_EQ(settings->getIntegerForKey("SKIN_ITEM_INDEX", -1), 10);
    tapCard(11, false);
    // Read before waitForAnswers on purpose. The setting and the record change with the tap, while
    // the tags follow with the answer to the save.
    EXPECT_EQ(settings->getIntegerForKey("SKIN_ITEM_INDEX", -1), 11);
    EXPECT_TRUE(g_user->isUsedItem(11));
    EXPECT_FALSE(g_user->isUsedItem(10));
    waitForAnswers();
    EXPECT_TRUE(card(11)->getUsedTag()->isVisible());
    EXPECT_FALSE(card(10)->getUsedTag()->isVisible());
    harness->pressKey(KeyCode::Back);

    // A run paused under the options: the skin stays, a notice says why, and the record is still saved.
    tapWatchButton("watchbody_btn_left");
    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
    tapWatchButton("watchbody_btn_options");
    ASSERT_EQ(scene()->getUiStatus(), UI_STATUS_OPTION);
    // The sender tells where the options were opened from. It must be the play screen, otherwise
    // there would be no run under them and the skin could change.
    ASSERT_NE(dynamic_cast<UI_PlayScreen*>(watch()->getUiOptionScreen()->getSender()), nullptr);
    openShop();
    harness->stepSeconds(0.5);
    // Set before the tap, so that the check at the end can tell a refused skin change from a save
    // that was left out.
    markRecord();
    tapCard(10, false);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NOTICE);
    ASSERT_NE(scene()->getNoticePopup(), nullptr);
    EXPECT_EQ(scene()->getNoticePopup()->getText(), getLocalizedString("noti_not_change_skin"));
    waitForAnswers();
    EXPECT_TRUE(g_user->isUsedItem(11));
    EXPECT_EQ(settings->getIntegerForKey("SKIN_ITEM_INDEX", -1), 11);
    harness->pressKey(KeyCode::Back); // the notice
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_ITEM_SHOP);
    EXPECT_TRUE(serverHasTheMark()) << "the record was still saved";
}

TEST_F(ItemShop, AShopOpenedDuringARunPausesItUntilItCloses) {
    tapWatchButton("watchbody_btn_left");
    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
    UI_PlayScreen* play = watch()->getUiPlayScreen();
    openShop();
    // Checked right after opening and again a second later, so a pause that wears off while the
    // shop is open would be noticed.
    EXPECT_TRUE(play->isPaused());
    harness->stepSeconds(1);
    EXPECT_TRUE(play->isPaused());
    harness->tap(GameHarness::centreOf(shop()->getCloseButton()));
    EXPECT_EQ(shop(), nullptr);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    EXPECT_FALSE(play->isPaused());
}

// A notice over the shop of a run is closed with the back key while the shop still stands over the run (and,
// in the last case, the options under it): the run stays frozen until the last of them is closed.
TEST_F(ItemShop, ANoticeClosedOverTheShopOfARunLeavesTheRunFrozenUntilTheShopCloses) {
    enum class Cause { SkinChange, FailedSave };
    struct Case {
        const char* name;
        Cause cause;
        bool underOptions;
    };
    const Case cases[] = {
        {"the skin may not change", Cause::SkinChange, false},
        {"a save fails", Cause::FailedSave, false},
        {"the skin may not change, shop opened from the options", Cause::SkinChange, true},
    };
    // Lets three seconds pass and compares the distance and the cars with their values before. The
    // pause flag alone would not show a run that still moves underneath.
    auto expectFrozen = [this](UI_PlayScreen* play, const char* what) {
        SCOPED_TRACE(what);
        const float distance = g_config->getDistance();
        const std::vector<std::pair<int, int>> cells = carCells(play);
        harness->stepSeconds(3);
        EXPECT_FLOAT_EQ(g_config->getDistance(), distance);
        EXPECT_EQ(carCells(play), cells) << "no car moved";
        EXPECT_TRUE(play->isPaused());
        EXPECT_EQ(play->getCrashedCar(), nullptr);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tapWatchButton("watchbody_btn_left");
        // Waits until the run has covered some distance, so that the later comparison is made on a
        // run that was really moving.
        ASSERT_TRUE(harness->stepUntil([] { return g_config->getDistance() > 0; }));
        UI_PlayScreen* play = watch()->getUiPlayScreen();
        if (c.underOptions) {
            tapWatchButton("watchbody_btn_options");
            ASSERT_EQ(scene()->getUiStatus(), UI_STATUS_OPTION);
        }
        openShop();
        if (c.cause == Cause::SkinChange) {
            tapCard(11, true);
            waitForAnswers();
            tapCard(11, false);
            waitForAnswers(); // the use is saved all the same
        } else {
            // With the server down the purchase cannot be saved, which brings up the failure
            // notice. The server is started again at once because the rest of the case and the
            // next one need it.
            harness->server()->stop();
            tapCard(5, true);
            waitForAnswers();
            harness->server()->start();
        }
        ASSERT_NE(scene()->getNoticePopup(), nullptr);
        EXPECT_EQ(scene()->getNoticePopup()->getText(),
                  getLocalizedString(c.cause == Cause::SkinChange ? "noti_not_change_skin"
                                                                  : "error_save_game_data"));
        harness->pressKey(KeyCode::Back);
        ASSERT_EQ(scene()->getPopupStatus(), POPUP_ITEM_SHOP);
        expectFrozen(play, "the shop is still open");

        harness->tap(GameHarness::centreOf(shop()->getCloseButton()));
        ASSERT_EQ(shop(), nullptr);
        // Closing the shop uncovers the options, which must hold the run as well. Only the back
        // key that closes them lets it go on.
        if (c.underOptions) {
            expectFrozen(play, "the options are still open");
            harness->pressKey(KeyCode::Back);
        }
        EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_PLAY);
        EXPECT_FALSE(play->isPaused());
        const float distance = g_config->getDistance();
        harness->stepSeconds(1);
        EXPECT_GT(g_config->getDistance(), distance) << "the run goes on";

        // Each case begins at the title with a tap on the watch, so the restart has to finish
        // loading the user's data and everything else first.
        scene()->restartGame(scene());
        ASSERT_TRUE(harness->stepUntil(
            [] { return g_user->isLoadedGameData() && g_gameScene->getLoadingCount() == 0; }));
    }
}

TEST_F(ItemShop, AShopOpenedAtTheTitleLeavesNothingPaused) {
    openShop();
    harness->tap(GameHarness::centreOf(shop()->getCloseButton()));
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    // With no run below, the shop must not leave the watch itself paused, or its buttons and
    // screens would stay dead at the title.
    EXPECT_FALSE(watch()->isPaused());
}

} // namespace
