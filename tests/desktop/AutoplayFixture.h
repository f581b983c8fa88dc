#pragma once

#include "Autoplay.h"
#include "InputRouter.h"

#include "GameHarness.h"

#include "app/GameApp.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <functional>

namespace rovix::test {

// A game at the title with the autoplay called before every frame, as the session calls it.
class AutoplayFixture : public testing::Test {
protected:
    AutoplayFixture() : input(game.app(), {}), autoplay(input) {}
    void SetUp() override {
        game.launchToTitle();
        ASSERT_EQ(game.uiStatus(), UI_STATUS_TITLE);
    }
    void play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            autoplay.beforeFrame(frame++);
            game.step();
        }
    }
    // Plays until `done`, at most `seconds`.
    bool playUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i)
            play(1.0 / 60);
        return done();
    }

    GameHarness game;
    rovix::desktop::InputRouter input;
    rovix::desktop::Autoplay autoplay;
    long frame = 0;
};

} // namespace rovix::test
