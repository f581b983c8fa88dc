/*
 * Checks the free functions that carry calls between the game and its host object, in both
 * directions. The first two tests run with no game: a plain Host, or none at all, must still give
 * answers, and a callback must not create a Director. The other two launch the game through a
 * harness whose host records calls by name with their arguments as text. One compares that record
 * with the calls made, and the other follows a sign-in through to the scene's loading count.
 */
#include "GameHarness.h"

#include "app/Host.h"
#include "app/HostBridge.h"
#include "scene/GameScene.h"

#include "engine/Director.h"

#include <gtest/gtest.h>

using rovix::test::GameHarness;

TEST(HostBridge, AHostWithoutTheMethodsDoesNothingAndAnswersFalse) {
    Host bare;
    setHost(&bare);
    EXPECT_FALSE(isSignInGoogle());
    EXPECT_FALSE(isLastLogin());
    submitReaderBoradScroe(1, 2.5f);
    gotoGooglePlayForPackage(nullptr);
    // bare is a local, so the host is set back to null before it goes out of scope. The checks
    // after this also show that getHost() can be called through while no host is set.
    setHost(nullptr);
    EXPECT_FALSE(isSignInGoogle()); // no host at all answers the same
    EXPECT_EQ(getHost()->getServerToken(), "");
}

TEST(HostBridge, CallbacksWithoutARunningGameAreDropped) {
    // Stops the test if a Director is left over from earlier, since the same check at the end
    // would then prove nothing.
    ASSERT_EQ(engine::Director::peekInstance(), nullptr);
    hostSetChin(12);
    hostSignIn("player", "name");
    hostSignOut();
    EXPECT_EQ(engine::Director::peekInstance(), nullptr)
        << "a late callback never makes a frame loop of its own";
}

TEST(HostBridge, CallsReachTheHostWithTheirArguments) {
    GameHarness harness;
    harness.launchToTitle();
    // The list below is compared whole, so calls made during the launch must not be in it.
    harness.host().calls.clear();
    submitReaderBoradScroe(2, 3.5f);
    gotoGooglePlayForPackage("com.tandora.dialface.rovix");
    gotoGooglePlay();
    gotoGoogleGameService();
    shareApp();
    setAlwaysOnLcd(true);
    std::vector<std::string> seen;
    for (const auto& call : harness.host().calls) {
        std::string line = call.name;
        for (const auto& arg : call.args)
            line += " " + arg;
        seen.push_back(line);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "submitReaderBoradScroe 2 3.5", "gotoGooglePlayForPackage com.tandora.dialface.rovix",
                        "gotoGooglePlay", "gotoGoogleGameService", "shareApp", "setAlwayOnLcd true"}));
}

TEST(HostBridge, SignInRaisesTheBusyIndicatorUntilTheHostAnswers) {
    GameHarness harness;
    harness.launchToTitle();
    signInGoogle(true);
    ASSERT_EQ(harness.host().callsNamed("signInGoogle").back().args[0], "true");
    EXPECT_EQ(harness.scene()->getLoadingCount(), 0); // the indicator comes on the next action step
    harness.step(1);
    EXPECT_EQ(harness.scene()->getLoadingCount(), 1);
    hostSignOut();
    EXPECT_EQ(harness.scene()->getLoadingCount(), 1); // the hide also comes on the next action step
    harness.step(1);
    EXPECT_EQ(harness.scene()->getLoadingCount(), 0);
    EXPECT_EQ(harness.scene()->getLoadingPopup(), nullptr);
}
