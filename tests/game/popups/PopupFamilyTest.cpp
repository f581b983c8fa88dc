/*
 * Checks the behaviour shared by the popups the game scene shows: how they enter, which touches
 * they take, what their buttons do and which popup status they leave behind. A test opens a popup
 * through the scene, steps time, looks up a button by name and touches its drawn centre. The
 * stepping is needed, since the buttons are created only after the title has slid in. The scene's
 * popup status is the state they share: a popup sets its own on opening and gives back the one it
 * found on closing, so popups can lie over each other.
 */
#include "GameHarness.h"
#include "TitleFixture.h"

#include "app/GameApp.h"
#include "app/LocalizedString.h"
#include "data/User.h"
#include "popups/Popup_ExitGame.h"
#include "popups/Popup_ItemShop.h"
#include "popups/Popup_Loading.h"
#include "popups/Popup_LowBattery.h"
#include "popups/Popup_Notice.h"
#include "popups/Popup_SignIn.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "watch/UI_TapScreen.h"
#include "watch/UI_Watch.h"
#include "widgets/UI_Button.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using engine::KeyCode;
using engine::Vec2;
using rovix::test::GameHarness;

namespace {

// The entrance is over 1.5 s after the opening: title 0.15 s, three buttons 0.2 s apart, 0.6 s each.
constexpr double kEntrance = 1.5;

// Gives null for a missing popup, an unknown name or a node that is no UI_Button. The tests use
// that null to show that a button has not dropped in yet.
UI_Button* buttonOf(const engine::Node* popup, const char* name) {
    return popup ? dynamic_cast<UI_Button*>(popup->findByName(name)) : nullptr;
}

// The sliding title: the first sprite child whose frame is one of the popup's title frames.
engine::Sprite* titleOf(const engine::Node* popup) {
    // A sprite counts as the title when its anchor is the middle of its lower edge, (0.5, 0).
    // Child order decides between several, so a new sprite with this anchor placed before the
    // title would be picked instead.
    for (engine::Node* child : popup->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child);
            sprite && sprite->getAnchorPoint() == Vec2(0.5f, 0))
            return sprite;
    return nullptr;
}

// The popup's text: its first label child.
engine::Label* textOf(const engine::Node* popup) {
    // Only direct children are looked at and the first label wins, so the order in which a popup
    // adds its labels matters here.
    for (engine::Node* child : popup->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            return label;
    return nullptr;
}

class PopupFamily : public rovix::test::TitleFixture {
protected:
    void SetUp() override {
        // A fatal failure inside boot() would only return from boot(). The macro ends SetUp as
        // well, before the director is asked for a window size.
        ASSERT_NO_FATAL_FAILURE(boot());
        win = engine::Director::getInstance()->getWinSize();
    }
    // A real touch at the button's drawn centre.
    void tapButton(const engine::Node* popup, const char* name) {
        // The assertion ends only this helper: when a button is missing the failure is recorded,
        // no touch is made and the calling test carries on.
        UI_Button* button = buttonOf(popup, name);
        ASSERT_NE(button, nullptr) << name;
        harness->tap(GameHarness::centreOf(button));
    }

    engine::Size win;
};

TEST_F(PopupFamily, EachMemberSetsItsStatusAndDropsItsButtonsWhereItsLayoutSays) {
    struct Button {
        const char* name;
        Vec2 anchor;
        Vec2 position;
    };
    // One row describes a popup's finished layout. A negative titleY or textY means that this
    // value is not compared with a fixed number, and the buttons are listed in the order in which
    // they drop.
    struct Case {
        const char* name;
        std::function<engine::Node*(GameScene*)> show;
        int status;
        float titleY; // < 0: depends on the text
        float textY;  // the text's base line, centred; < 0: the popup places it under its title
        std::vector<Button> buttons;
    };
    const float W = win.width;
    const float H = win.height;
    // The low battery buttons are anchored at their inner edges, at 120 on either side of the
    // middle, so the gap between them is 240 however wide their pictures are. The other buttons
    // are placed by their centres.
    const Case cases[] = {
        {"exit",
         [](GameScene* s) {
             s->showExitGamePopup();
             return s->getExitGamePopup();
         },
         POPUP_EXIT_GAME,
         H / 2 + 200,
         -1,
         {{"exit", {0.5f, 0.5f}, {W / 2 - 300, H / 2}},
          {"cancel", {0.5f, 0.5f}, {W / 2, H / 2}},
          {"rate", {0.5f, 0.5f}, {W / 2 + 300, H / 2}}}},
        {"low battery",
         [](GameScene* s) {
             s->showLowBatteryPopup();
             return s->getLowBatteryPopup();
         },
         POPUP_LOW_BATTERY,
         H / 2 + 260,
         -1,
         {{"itemshop", {1, 0.5f}, {W / 2 - 120, H / 2 - 200}},
          {"cancel", {0, 0.5f}, {W / 2 + 120, H / 2 - 200}}}},
        {"notice",
         [](GameScene* s) {
             s->showNoticePopup("Hello", nullptr);
             return s->getNoticePopup();
         },
         POPUP_NOTICE,
         -1,
         H / 2 + 100,
         {{"yes", {0.5f, 0.5f}, {W / 2, H / 2 - 200}}}},
        {"sign-in",
         [](GameScene* s) {
             s->showSignInPopup();
             return s->getSignInPopup();
         },
         POPUP_SIGN_IN,
         -1,
         H / 2 + 100,
         {{"yes", {0.5f, 0.5f}, {W / 2 - 200, H / 2 - 100}},
          {"cancel", {0.5f, 0.5f}, {W / 2 + 200, H / 2 - 100}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* popup = c.show(scene());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(scene()->getPopupStatus(), c.status);
        EXPECT_EQ(popup->getContentSize(), win);
        // The title starts just outside the left edge and no button is there yet.
        engine::Sprite* title = titleOf(popup);
        ASSERT_NE(title, nullptr);
        // Half its width to the left of 0 puts the title's right edge exactly on the window's
        // edge: a title 400 wide starts at -200.
        EXPECT_FLOAT_EQ(title->getPositionX(), -title->getContentSize().width / 2);
        if (c.titleY >= 0) {
            EXPECT_FLOAT_EQ(title->getPositionY(), c.titleY);
        }
        if (c.textY >= 0) {
            const engine::Label* text = textOf(popup);
            ASSERT_NE(text, nullptr);
            EXPECT_FLOAT_EQ(text->getPositionX(), W / 2);
            EXPECT_FLOAT_EQ(text->getPositionY(), c.textY);
            // The title's height follows from the text. With a text 40 high whose base is at H / 2
            // + 100, the title stands at H / 2 + 200, and a longer text pushes it up.
            EXPECT_FLOAT_EQ(title->getPositionY(), c.textY + text->getContentSize().height + 60)
                << "the title stands 60 above the text";
        }
        EXPECT_EQ(buttonOf(popup, c.buttons[0].name), nullptr);
        auto* tap = dynamic_cast<UI_TapScreen*>(popup->getChildren().front());
        ASSERT_NE(tap, nullptr) << "the tap screen lies under everything";
        EXPECT_NE(tap->getTranslucentLayer(), nullptr);

        // Landed after 0.15 s; then the buttons come 0.2 s apart in their order.
        harness->stepSeconds(0.2);
        EXPECT_FLOAT_EQ(title->getPositionX(), win.width / 2);
        // Checked halfway between two starts; the notice waits 0.2 s before its only button.
        harness->stepSeconds(c.status == POPUP_NOTICE ? 0.3 : 0.1);
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            SCOPED_TRACE(c.buttons[i].name);
            EXPECT_NE(buttonOf(popup, c.buttons[i].name), nullptr);
            // The last button has no successor, and the guard keeps the index inside the list.
            if (i + 1 < c.buttons.size()) {
                EXPECT_EQ(buttonOf(popup, c.buttons[i + 1].name), nullptr);
            }
            harness->stepSeconds(0.2);
        }
        // Each bounce ends where it started.
        harness->stepSeconds(kEntrance);
        for (const Button& expected : c.buttons) {
            SCOPED_TRACE(expected.name);
            UI_Button* button = buttonOf(popup, expected.name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getAnchorPoint(), expected.anchor);
            // A small tolerance is allowed because the position is the end of an animation and not
            // a value that was just set.
            EXPECT_NEAR(button->getPositionX(), expected.position.x, 0.01);
            EXPECT_NEAR(button->getPositionY(), expected.position.y, 0.01);
            EXPECT_TRUE(button->getMenu()->isVisible()) << "the press flash is over";
        }
        // Closes the popup so that the next row opens from POPUP_NONE; a popup left open would
        // also be the status the next one gives back.
        harness->pressKey(KeyCode::Back);
        EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    }
}

TEST_F(PopupFamily, TheButtonsFlashPressedOnceAfterTheirBounce) {
    scene()->showExitGamePopup();
    engine::Node* popup = scene()->getExitGamePopup();
    harness->stepSeconds(0.2); // the title has landed, the exit button is dropping
    UI_Button* exit = buttonOf(popup, "exit");
    ASSERT_NE(exit, nullptr);
    // This is 0.65 s after opening, with the button not yet pressed. The next two steps reach 0.75
    // s, where it shows pressed, and 0.85 s, where it is released. Highlight and menu take turns:
    // while one is visible the other is hidden.
    harness->stepSeconds(0.45);
    EXPECT_FALSE(exit->getHighlight()->isVisible());
    harness->stepSeconds(0.1);
    EXPECT_TRUE(exit->getHighlight()->isVisible()) << "pressed after the bounce";
    EXPECT_FALSE(exit->getMenu()->isVisible());
    harness->stepSeconds(0.1);
    EXPECT_FALSE(exit->getHighlight()->isVisible()) << "released 0.1 s later";
    EXPECT_TRUE(exit->getMenu()->isVisible());
}

TEST_F(PopupFamily, TouchesOutsideTheButtonsDoNotReachTheWatch) {
    scene()->showSignInPopup();
    harness->stepSeconds(kEntrance);
    // The watch's option button lies under the darkened layer.
    const engine::Node* option = scene()->getUiWatch()->findByName("watchbody_btn_options");
    ASSERT_NE(option, nullptr);
    harness->tap(GameHarness::centreOf(option));
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_TITLE);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_SIGN_IN);
}

TEST_F(PopupFamily, ExitButtonRestoresTheStatusBeforeTheGameEnds) {
    scene()->showExitGamePopup();
    harness->stepSeconds(kEntrance);
    // Ending the game also releases the user model, so nothing after this tap may read g_user
    // except to see that it is null.
    tapButton(scene()->getExitGamePopup(), "exit");
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    EXPECT_EQ(scene()->getExitGamePopup(), nullptr);
    EXPECT_EQ(g_user, nullptr) << "the game's models are released";
}

TEST_F(PopupFamily, ExitPopupCancelsRatesAndOpensTheSiblingAppsFromItsBanners) {
    scene()->showExitGamePopup();
    harness->stepSeconds(kEntrance);
    engine::Node* popup = scene()->getExitGamePopup();
    // The banners fill the bottom of the window side by side, each half its width.
    for (const char* name : {"dialface", "lcdwrist"}) {
        UI_Button* banner = buttonOf(popup, name);
        ASSERT_NE(banner, nullptr) << name;
        // The size is compared after scaling: in a window 1000 wide each banner is drawn 500 wide,
        // whatever the size of its picture.
        EXPECT_NEAR(banner->getContentSize().width * banner->getScale(), win.width / 2, 0.01);
        EXPECT_EQ(banner->getPosition().y, 0);
    }
    harness->host().calls.clear();
    tapButton(popup, "dialface");
    tapButton(popup, "lcdwrist");
    tapButton(popup, "rate");
    const auto pages = harness->host().callsNamed("gotoGooglePlayForPackage");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].args[0], "com.tandora.dialface.rovix");
    EXPECT_EQ(pages[1].args[0], "com.tandora.lcdwrist.rovix");
    // Calls are matched by their whole name. The two banner calls, whose name merely begins the
    // same way, are not counted here, so the single one comes from the rate button.
    EXPECT_EQ(harness->host().countOf("gotoGooglePlay"), 1u);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_EXIT_GAME) << "the store pages leave the popup up";

    tapButton(popup, "cancel");
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    EXPECT_EQ(scene()->getExitGamePopup(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
}

TEST_F(PopupFamily, LowBatteryShopButtonClosesItselfBeforeTheShopOpens) {
    harness->signIn();
    scene()->showLowBatteryPopup();
    harness->stepSeconds(kEntrance);
    engine::Node* popup = scene()->getLowBatteryPopup();
    engine::Label* text = nullptr;
    // There is no early exit, so this keeps the last label child, where textOf returns the first.
    // The description is therefore expected after any other label.
    for (engine::Node* child : popup->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child))
            text = label;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), getLocalizedString("lowbattery_desc"));
    EXPECT_EQ(text->getOpacity(), 255) << "faded in";
    tapButton(popup, "itemshop");
    EXPECT_EQ(scene()->getLowBatteryPopup(), nullptr);
    ASSERT_NE(scene()->getItemShopPopup(), nullptr);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_ITEM_SHOP);
    // The shop found no popup when it opened, which shows that the low battery popup had closed
    // itself first. In the other order the shop would give back POPUP_LOW_BATTERY on closing, a
    // status whose popup is gone.
    EXPECT_EQ(scene()->getItemShopPopup()->getPreviousPopupStatus(), POPUP_NONE);
    harness->pressKey(KeyCode::Back);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);

    scene()->showLowBatteryPopup();
    harness->stepSeconds(kEntrance);
    tapButton(scene()->getLowBatteryPopup(), "cancel");
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    EXPECT_EQ(scene()->getItemShopPopup(), nullptr);
}

TEST_F(PopupFamily, NoticeClosesItselfOrLeavesItToItsHandler) {
    scene()->showNoticePopup("No handler", nullptr);
    harness->stepSeconds(kEntrance);
    tapButton(scene()->getNoticePopup(), "yes");
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    EXPECT_EQ(scene()->getNoticePopup(), nullptr);

    int calls = 0;
    // A notice with a handler hands over the whole decision: each tap calls the handler and the
    // popup stays until something closes it. The counter is captured by reference, so the notice
    // must not call the handler after this test has returned.
    scene()->showNoticePopup("With a handler", [&calls](engine::Node*) { ++calls; });
    harness->stepSeconds(kEntrance);
    Popup_Notice* notice = scene()->getNoticePopup();
    tapButton(notice, "yes");
    tapButton(notice, "yes");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NOTICE) << "the handler did not close it";
    harness->pressKey(KeyCode::Back);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
}

// The start of a run waits for its save. When that save fails, the notice's button retries it; a retry that
// fails too leaves the same notice up, and the one that goes through closes it before the run starts, so the
// watch buttons steer the car.
TEST_F(PopupFamily, TheFailedSaveNoticeClosesWhenItsRetryGoesThroughBeforeTheRunStarts) {
    harness->signIn();
    UI_Watch* watch = scene()->getUiWatch();
    auto tapWatch = [this, watch](const char* name) {
        const engine::Node* button = watch->findByName(name);
        ASSERT_NE(button, nullptr) << name;
        harness->tap(GameHarness::centreOf(button));
    };
    harness->server()->stop();
    tapWatch("watchbody_btn_left");
    ASSERT_TRUE(harness->stepUntil([this] { return scene()->getNoticePopup() != nullptr; }));
    Popup_Notice* notice = scene()->getNoticePopup();
    EXPECT_EQ(notice->getText(), getLocalizedString("error_save_game_data"));
    harness->stepSeconds(kEntrance);
    tapButton(notice, "yes"); // the retry fails too: its own notice is dropped, this one stays
    ASSERT_TRUE(harness->stepUntil([this] { return scene()->getLoadingCount() == 0; }));
    // Another second gives a replacement notice or a run started by mistake the time to show up
    // before the checks.
    harness->stepSeconds(1);
    // Compares the object and not just its text, so a new notice with the same message would not
    // pass.
    EXPECT_EQ(scene()->getNoticePopup(), notice);
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_TITLE);

    harness->server()->start();
    tapButton(notice, "yes");
    bool runUnderTheNotice = false;
    ASSERT_TRUE(harness->stepUntil([this, &runUnderTheNotice] {
        // Looked at on each step, because once the wait is over the popup could have closed and
        // the wrong order would no longer be visible. The flag stays set if the run was ever seen
        // under a popup.
        runUnderTheNotice = runUnderTheNotice || (harness->uiStatus() == UI_STATUS_PLAY &&
                                                  scene()->getPopupStatus() != POPUP_NONE);
        return harness->uiStatus() == UI_STATUS_PLAY;
    }));
    EXPECT_FALSE(runUnderTheNotice);
    EXPECT_EQ(scene()->getNoticePopup(), nullptr);
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);

    UI_PlayScreen* play = watch->getUiPlayScreen();
    ASSERT_NE(play, nullptr);
    // The car is steered only once the run has started and the notice on the road is gone.
    ASSERT_TRUE(harness->stepUntil([play] { return play->isStarted() && !play->isNoticeOnRoad(); }));
    const int lane = play->getCarPosition();
    // From lane 0 the right button is pressed and from any other lane the left one, so the press
    // is not made against the edge of the road, where the lane could not change.
    tapWatch(lane > 0 ? "watchbody_btn_left" : "watchbody_btn_right");
    EXPECT_NE(play->getCarPosition(), lane) << "the watch buttons steer";
}

TEST_F(PopupFamily, TheExitPopupsBannerPicturesGoWithIt) {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    const std::string banner = "BigImage/banner/btn_promo_dialface.png";
    scene()->showExitGamePopup();
    // The lookup finds a texture only while the cache holds it. Present after opening and null
    // after closing means that the popup takes its large pictures out of the cache again.
    EXPECT_NE(textures->getTextureForKey(banner), nullptr);
    harness->stepSeconds(kEntrance);
    harness->pressKey(KeyCode::Back);
    EXPECT_EQ(textures->getTextureForKey(banner), nullptr);
}

TEST_F(PopupFamily, ASecondNoticeIsDroppedAndTheFirstKeepsItsText) {
    scene()->showNoticePopup("first", nullptr);
    harness->stepSeconds(0.5);
    scene()->showNoticePopup("second", nullptr);
    harness->stepSeconds(kEntrance);
    int notices = 0;
    // Counts the notices among the scene's own children, since getNoticePopup() returns one
    // pointer and would not reveal a second popup lying beside it.
    for (engine::Node* child : scene()->getChildren())
        notices += dynamic_cast<Popup_Notice*>(child) != nullptr;
    EXPECT_EQ(notices, 1);
    tapButton(scene()->getNoticePopup(), "yes");
    // A second notice kept waiting would have appeared now, so the empty status shows that it was
    // dropped and not queued.
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
}

TEST_F(PopupFamily, SignInButtonAsksTheHostAndCancelOnlyCloses) {
    scene()->showSignInPopup();
    harness->stepSeconds(kEntrance);
    tapButton(scene()->getSignInPopup(), "cancel");
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    EXPECT_EQ(scene()->getSignInPopup(), nullptr);
    EXPECT_EQ(harness->host().countOf("signInGoogle"), 0u);

    // From the watch's item button, as a player meets it.
    scene()->selectorItemButton(nullptr);
    harness->stepSeconds(kEntrance);
    tapButton(scene()->getSignInPopup(), "yes");
    const auto signIns = harness->host().callsNamed("signInGoogle");
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(signIns[0].args[0], "true");
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    EXPECT_EQ(scene()->getSignInPopup(), nullptr);
}

TEST_F(PopupFamily, PopupsOverPopupsGiveBackTheStatusTheyFound) {
    scene()->showExitGamePopup();
    harness->stepSeconds(kEntrance);
    scene()->showNoticePopup("over the exit popup", nullptr);
    harness->stepSeconds(kEntrance);
    // The notice has found POPUP_EXIT_GAME and must give that back, not POPUP_NONE. The exit popup
    // below then still answers its own cancel button.
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NOTICE);
    tapButton(scene()->getNoticePopup(), "yes");
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_EXIT_GAME);
    tapButton(scene()->getExitGamePopup(), "cancel");
    EXPECT_EQ(scene()->getPopupStatus(), POPUP_NONE);
}

TEST_F(PopupFamily, BusyIndicatorSpinsUnderItsTextAndSwallowsTouchesWithoutDarkening) {
    struct Case {
        const char* text;
        float spinnerY;
    };
    // Without a text the spinner hangs from the middle of the window. With one, the two positions
    // move 40 up and 40 down, which leaves 80 between them.
    for (const Case& c : {Case{nullptr, win.height / 2}, Case{"Saving", win.height / 2 - 40}}) {
        SCOPED_TRACE(c.text ? c.text : "no text");
        scene()->showLoadingPopup(scene(), c.text);
        Popup_Loading* busy = scene()->getLoadingPopup();
        ASSERT_NE(busy, nullptr);
        EXPECT_EQ(busy->getTextLabel() != nullptr, c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(busy->getTextLabel()->getString(), c.text);
            EXPECT_EQ(busy->getTextLabel()->getPosition(), Vec2(win.width / 2, win.height / 2 + 40));
        }
        engine::Sprite* spinner = busy->getSpinner();
        EXPECT_EQ(spinner->getAnchorPoint(), Vec2(0.5f, 1));
        EXPECT_EQ(spinner->getPosition(), Vec2(win.width / 2, c.spinnerY));
        // Five frames, 0.2 s each, for ever.
        engine::SpriteFrame* first = spinner->getSpriteFrame();
        ASSERT_NE(first, nullptr);
        // At 0.25 s the second frame is showing, which runs from 0.2 to 0.4 s. The next step
        // reaches 1.05 s, just after the round of five frames has begun again at 1.0 s.
        harness->stepSeconds(0.25);
        EXPECT_NE(spinner->getSpriteFrame(), first);
        harness->stepSeconds(0.8);
        EXPECT_EQ(spinner->getSpriteFrame(), first) << "back at the first frame after a second";

        auto* tap = dynamic_cast<UI_TapScreen*>(busy->getChildren().front());
        ASSERT_NE(tap, nullptr);
        // The tap screen is still there and takes the touches, but it has no dark layer, so the
        // game stays fully visible behind the spinner.
        EXPECT_EQ(tap->getTranslucentLayer(), nullptr);
        harness->tap(GameHarness::centreOf(scene()->getUiWatch()->findByName("watchbody_btn_options")));
        EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_TITLE) << "the touch was swallowed";
        // Hidden with the same scene it was shown for, and before the next round, which has to
        // build a new popup with its own text.
        scene()->hideLoadingPopup(scene());
        EXPECT_EQ(scene()->getLoadingPopup(), nullptr);
    }
}

} // namespace
