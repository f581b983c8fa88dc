// Every popup over the watch as its reference picture shows it, in one boot: the members of the popup
// family once their entrance is over, the busy indicator, the item shop at both ends of its strip, and the
// continue-item offer over a crashed run.
#include "ReferencePicture.h"
#include "ShopFixture.h"

#include "app/LocalizedString.h"

#include "engine/Director.h"
#include "engine/FrameStep.h"

#include <functional>

using rovix::test::ReferencePicture;
using rovix::test::ShopFixture;

namespace {

class PopupPictures : public ShopFixture {
protected:
    void expectPicture(const std::string& name) {
        engine::Director::getInstance()->mainLoop(engine::kFrameSeconds, true);
        EXPECT_TRUE(
            ReferencePicture::matches(harness->view(), name, ReferencePicture::wholeFrame(harness->view())));
    }
};

TEST_F(PopupPictures, EachPopupMatchesItsReferencePicture) {
    // A fresh body and title: the dial under the popups no longer depends on how many frames the sign-in
    // took to be answered.
    watch()->changeWatchFace();
    harness->step(1);
    struct Case {
        const char* name;
        std::function<void(GameScene*)> show;
    };
    const Case family[] = {
        {"popup-exit", [](GameScene* s) { s->showExitGamePopup(); }},
        {"popup-notice",
         [](GameScene* s) { s->showNoticePopup(getLocalizedString("error_network"), nullptr); }},
        {"popup-sign-in", [](GameScene* s) { s->showSignInPopup(); }},
        {"popup-low-battery", [](GameScene* s) { s->showLowBatteryPopup(); }},
    };
    for (const Case& c : family) {
        SCOPED_TRACE(c.name);
        c.show(scene());
        harness->stepSeconds(1.5); // the entrance is over
        expectPicture(c.name);
        harness->pressKey(engine::KeyCode::Back);
        ASSERT_EQ(scene()->getPopupStatus(), POPUP_NONE);
    }

    scene()->showLoadingPopup(scene(), "Saving");
    harness->stepSeconds(0.3); // the spinner's second frame
    expectPicture("popup-busy");
    scene()->hideLoadingPopup(scene());

    g_user->setItemCount(1, 0); // the free continue item, none held: still owned
    openShop();
    harness->stepSeconds(0.5);
    expectPicture("popup-shop-start");
    engine::ScrollView* strip = shop()->getScrollView();
    strip->setContentOffset(strip->minContainerOffset());
    expectPicture("popup-shop-end");
    harness->pressKey(engine::KeyCode::Back);
    ASSERT_EQ(scene()->getPopupStatus(), POPUP_NONE);

    // A crashed run with a counted continue item in use.
    g_user->setItemCount(2, 3);
    g_user->setUsedItem(1, 2, true);
    tapWatchButton("watchbody_btn_left");
    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
    scene()->setUiStatus(UI_STATUS_CRASH);
    watch()->showCreakScreen();
    scene()->showUseContinueItemPopup();
    ASSERT_NE(scene()->getUseContinueItemPopup(), nullptr);
    harness->stepSeconds(1.2); // the entrance is over
    expectPicture("popup-continue-item");
}

} // namespace
