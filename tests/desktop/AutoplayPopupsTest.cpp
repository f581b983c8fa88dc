/*
 * The autoplay meets popups in a running game, and the tests judge it by what the game and the
 * recorded host calls show afterwards. Each test brings up one popup, lets the fixture run the
 * autoplay before every frame, and waits a limited time for the result. Between them they cover a
 * question answered with yes, an offer accepted and a notice dismissed.
 */
#include "AutoplayFixture.h"

#include "app/GameApp.h"
#include "data/User.h"
#include "popups/Popup_UseContinueItem.h"
#include "scene/GameScene.h"
#include "watch/UI_Watch.h"

#include <gtest/gtest.h>

namespace {

using AutoplayPopups = rovix::test::AutoplayFixture;

TEST_F(AutoplayPopups, ASignInQuestionIsAnsweredWithItsYesButton) {
    // Without a player, the start meets the sign-in popup; the bot taps yes once it has dropped in.
    ASSERT_TRUE(playUntil([this] { return game.popupStatus() == POPUP_SIGN_IN; }, 3));
    // At 60 frames a second this is 12 frames, too few for the popup's button to be in place, so
    // the question must still be open.
    play(0.2);
    EXPECT_EQ(game.popupStatus(), POPUP_SIGN_IN) << "not before the button is there";
    ASSERT_TRUE(playUntil([this] { return game.host().countOf("signInGoogle") > 0; }, 3));
    EXPECT_EQ(game.host().callsNamed("signInGoogle")[0].args[0], "true") << "asked as the player";
    EXPECT_EQ(game.popupStatus(), POPUP_NONE);
    EXPECT_EQ(game.scene()->getSignInPopup(), nullptr);
}

TEST_F(AutoplayPopups, AnOfferedContinueIsTaken) {
    game.signIn();
    // Three of item 2 are held at the start; taking the offer must use exactly one, leaving the
    // two checked below.
    g_user->setItemCount(2, 3);
    g_user->setUsedItem(1, 2, true);
    UI_Watch* watch = game.scene()->getUiWatch();
    watch->startGame(watch);
    ASSERT_EQ(game.uiStatus(), UI_STATUS_PLAY);
    // The crash as the run leaves it: crash status, cracked glass, the offer.
    game.scene()->setUiStatus(UI_STATUS_CRASH);
    watch->showCreakScreen();
    game.scene()->showUseContinueItemPopup();
    ASSERT_TRUE(playUntil([] { return g_user->getContinueCount() == 1; }, 3));
    EXPECT_EQ(g_user->getItemCount(2), 2);
    EXPECT_TRUE(playUntil([this] { return game.uiStatus() == UI_STATUS_PLAY; }, 3)) << "the run goes on";
}

TEST_F(AutoplayPopups, NoticesAreClosedWithoutTheirButton) {
    // The handler counts through a reference to this local, so a press of the notice's own button
    // would show up as a count above zero.
    int presses = 0;
    game.scene()->showNoticePopup("Retry?", [&presses](engine::Node*) { ++presses; });
    ASSERT_TRUE(playUntil([this] { return game.popupStatus() == POPUP_NONE; }, 2));
    EXPECT_EQ(presses, 0) << "the back key closes it; the handler would retry or restart";
}

} // namespace
