#include "ShopFixture.h"

#include "app/LocalizedString.h"
#include "popups/Popup_Notice.h"
#include "popups/Popup_UseContinueItem.h"
#include "run/UI_PlayScreen.h"
#include "screens/UI_RankingScreen.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

using engine::KeyCode;
using rovix::test::GameHarness;
using rovix::test::ShopFixture;

namespace {

constexpr double kEntrance = 1.2;

// A run that has just crashed, with the continue item of `slot` in use and `count` of it held. (The crash
// itself belongs to the run; here the scene is put in its state: crash status, cracked glass.)
class ContinueOffer : public ShopFixture {
protected:
    void crashWith(long slot, int count) {
        g_user->setItemCount(slot, count);
        g_user->setUsedItem(1, slot, true);
        tapWatchButton("watchbody_btn_left");
        ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
        scene()->setUiStatus(UI_STATUS_CRASH);
        watch()->showCreakScreen();
        scene()->showUseContinueItemPopup();
        ASSERT_NE(popup(), nullptr);
    }
    Popup_UseContinueItem* popup() { return scene()->getUseContinueItemPopup(); }
    void tapPopupButton(const char* name) {
        auto* button = dynamic_cast<UI_Button*>(popup()->findByName(name));
        ASSERT_NE(button, nullptr) << name;
        harness->tap(GameHarness::centreOf(button));
    }
    // The run goes on once the save is in and the continue animation has played.
    void expectTheRunGoesOn() {
        EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_CRASH) << "not before the save is answered";
        waitForAnswers();
        harness->stepSeconds(0.9);
        EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_PLAY);
        EXPECT_FALSE(watch()->isCreakScreenShown());
        EXPECT_NE(watch()->getUiPlayScreen(), nullptr);
    }
    void expectTheRunEnded() {
        EXPECT_EQ(popup(), nullptr);
        EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
        EXPECT_EQ(watch()->getUiPlayScreen(), nullptr);
        EXPECT_NE(watch()->getUiRankingScreen(), nullptr);
        EXPECT_FALSE(watch()->isCreakScreenShown());
        EXPECT_TRUE(serverHasTheMark()) << "the record is saved";
    }
};

TEST_F(ContinueOffer, ShowsTheItemWithItsCountAndAsks) {
    crashWith(2, 2);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_USE_CONTINUE_ITEM);
    EXPECT_EQ(popup()->getNameLabel()->getString(), "Continue x3 (2 EA)");
    EXPECT_EQ(popup()->getNameLabel()->getTextColor(), (engine::Color4B{0, 255, 240, 255}));
    harness->stepSeconds(kEntrance);
    EXPECT_EQ(popup()->getNameLabel()->getOpacity(), 255) << "faded in";
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    for (auto [name, x] : {std::pair{"yes", win.width / 2 - 160}, std::pair{"cancel", win.width / 2 + 160}}) {
        SCOPED_TRACE(name);
        auto* button = dynamic_cast<UI_Button*>(popup()->findByName(name));
        ASSERT_NE(button, nullptr);
        EXPECT_NEAR(button->getPositionX(), x, 0.01);
        EXPECT_NEAR(button->getPositionY(), win.height / 2 - 140, 0.01);
    }
    // The picture is 70 units tall, left of the name, on the panel's lower half.
    engine::Node* row = popup()->getNameLabel()->getParent();
    engine::Node* picture = row->getChildren().front();
    EXPECT_FLOAT_EQ(picture->getContentSize().height * picture->getScale(), 70);
    const engine::Vec2 rowAt = popup()->convertToNodeSpace(row->convertToWorldSpace({0, 0}));
    EXPECT_NEAR(rowAt.x + row->getContentSize().width / 2, win.width / 2, 0.5);
    EXPECT_NEAR(rowAt.y, win.height / 2 + 100 - 70 - 20, 0.5);
}

// The offer once read "Continue x1 (1EA)" for the free item the shop shows as "∞": both show the count
// by the shop's rule.
TEST_F(ContinueOffer, TheItemsCountReadsAsOnItsShopCard) {
    struct Case {
        const char* name;
        long slot;
        int count;
        const char* countText;
    };
    const Case cases[] = {
        {"free", 1, 1, "∞"},
        {"counted", 2, 4, "4 EA"},
        {"unlimited", 4, 1, "∞"},
    };
    crashWith(2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->hideUseContinueItemPopup();
        g_user->setItemCount(c.slot, c.count);
        g_user->setUsedItem(1, c.slot, true);
        scene()->showUseContinueItemPopup();
        ASSERT_NE(popup(), nullptr);
        ItemCard* card = ItemCard::allocObject(c.slot);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getCountLabel()->getString(), c.countText);
        const std::string& name = popup()->getNameLabel()->getString();
        EXPECT_EQ(name.substr(name.find(" (")), std::string(" (") + c.countText + ")") << name;
    }
}

TEST_F(ContinueOffer, UsingACountedItemSpendsOneAndRevivesTheRunAfterTheSave) {
    crashWith(2, 2);
    harness->stepSeconds(kEntrance);
    tapPopupButton("yes");
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    EXPECT_EQ(g_user->getItemCount(2), 1);
    EXPECT_EQ(g_user->getContinueCount(), 1);
    expectTheRunGoesOn();
}

TEST_F(ContinueOffer, AnUnlimitedItemReadsInfinityAndKeepsItsCount) {
    crashWith(4, 1);
    EXPECT_EQ(popup()->getNameLabel()->getString(), "Continue x10 (∞)");
    harness->stepSeconds(kEntrance);
    tapPopupButton("yes");
    EXPECT_EQ(g_user->getItemCount(4), 1);
    EXPECT_EQ(g_user->getContinueCount(), 1);
    expectTheRunGoesOn();
    // It allows two continues: the offer still stands after the first.
    EXPECT_GT(g_user->getUsedItemContinueCount(1), g_user->getContinueCount());
}

TEST_F(ContinueOffer, CancelEndsTheRunAndShowsTheRankings) {
    crashWith(2, 2);
    harness->stepSeconds(kEntrance);
    markRecord();
    tapPopupButton("cancel");
    expectTheRunEnded();
    EXPECT_EQ(g_user->getItemCount(2), 2) << "nothing spent";
    EXPECT_EQ(g_user->getContinueCount(), 0);
}

TEST_F(ContinueOffer, TheBackKeyDuringTheEntranceCancels) {
    crashWith(2, 2);
    harness->stepSeconds(0.1); // the title is still sliding, no button yet
    ASSERT_EQ(popup()->findByName("yes"), nullptr);
    markRecord();
    harness->pressKey(KeyCode::Back);
    expectTheRunEnded();
    EXPECT_EQ(g_user->getItemCount(2), 2);
}

// With the run's own crash: nobody steers, so the first car to reach the player's lane at the bottom hits.
TEST_F(ContinueOffer, AnItemThatAllowsOneContinueIsOfferedAtTheFirstCrashOnly) {
    g_user->setUsedItem(1, 1, true); // the free continue item: "continue_count" 1
    tapWatchButton("watchbody_btn_left");
    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_CRASH; }, 60));
    harness->stepSeconds(1.9);
    EXPECT_EQ(popup(), nullptr) << "offered 2 s after the crash";
    ASSERT_TRUE(harness->stepUntil([this] { return popup() != nullptr; }, 0.2));
    EXPECT_EQ(popup()->getNameLabel()->getString(), "Continue x1 (∞)");
    harness->stepSeconds(kEntrance);
    tapPopupButton("yes");
    expectTheRunGoesOn();
    EXPECT_EQ(g_user->getItemCount(1), 1) << "a free item is not spent";

    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_CRASH; }, 60));
    harness->stepSeconds(2.1);
    EXPECT_EQ(popup(), nullptr) << "its one continue is taken";
    EXPECT_EQ(watch()->getUiPlayScreen(), nullptr);
    EXPECT_NE(watch()->getUiRankingScreen(), nullptr);
}

// The continue waits for its save; when the save fails, the notice's button retries it, and the notice
// closes before the continue animation revives the run.
TEST_F(ContinueOffer, AFailedSaveOfTheContinueIsRetriedAndItsNoticeClosesBeforeTheRunGoesOn) {
    crashWith(2, 2);
    harness->stepSeconds(kEntrance);
    harness->server()->stop();
    tapPopupButton("yes");
    waitForAnswers();
    Popup_Notice* notice = scene()->getNoticePopup();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getText(), getLocalizedString("error_save_game_data"));
    harness->stepSeconds(kEntrance);
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_CRASH) << "no continue without the save";

    harness->server()->start();
    auto* retry = dynamic_cast<UI_Button*>(notice->findByName("yes"));
    ASSERT_NE(retry, nullptr);
    harness->tap(GameHarness::centreOf(retry));
    expectTheRunGoesOn();
    EXPECT_EQ(scene()->getNoticePopup(), nullptr);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    EXPECT_EQ(g_user->getItemCount(2), 1) << "one continue item spent, once";
}

// The game music that comes back with the run follows the stored sound value as every screen's music does:
// none at sound 0, at the level's volume otherwise. A real crash: nobody steers.
TEST_F(ContinueOffer, TheMusicAfterAContinueFollowsTheSoundSetting) {
    struct Case {
        int sound;
        float volume; // what the player hears: 0 when no music plays
    };
    for (const Case c : {Case{0, 0}, Case{3, 0.5f}}) {
        SCOPED_TRACE("sound " + std::to_string(c.sound));
        engine::UserDefault::getInstance()->setIntegerForKey("sound", c.sound);
        scene()->restartGame(scene()); // the new root layer reads the stored options
        ASSERT_TRUE(harness->stepUntil(
            [] { return g_user->isLoadedGameData() && g_gameScene->getLoadingCount() == 0; }));
        g_user->setItemCount(2, 2);
        g_user->setUsedItem(1, 2, true);
        tapWatchButton("watchbody_btn_left");
        ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
        ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_CRASH; }, 60));
        ASSERT_TRUE(harness->stepUntil([this] { return popup() != nullptr; }, 3));
        harness->stepSeconds(kEntrance);
        const size_t before = harness->audioCalls().size();
        tapPopupButton("yes");
        expectTheRunGoesOn();

        bool gameMusicPlays = false;
        for (size_t i = before; i < harness->audioCalls().size(); ++i) {
            const engine::AudioCall& call = harness->audioCalls()[i];
            if (call.operation == "playBackgroundMusic")
                gameMusicPlays = call.path.find("bgm_game_0.mp3") != std::string::npos && call.loop;
            else if (call.operation == "stopBackgroundMusic")
                gameMusicPlays = false;
        }
        const float heard =
            gameMusicPlays ? engine::AudioEngine::getInstance()->getBackgroundMusicVolume() : 0.0f;
        EXPECT_FLOAT_EQ(heard, c.volume);
    }
}

} // namespace
