#pragma once

#include "Autoplay.h"
#include "InputRouter.h"

#include "GameHarness.h"

#include "app/GameApp.h"
#include "scene/GameScene.h"

#include "engine/FrameStep.h"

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
        for (int i = 0; i < static_cast<int>(seconds * engine::kFramesPerSecond); ++i)
            playFrame();
    }
    // Plays until `done`, at most `seconds`.
    bool playUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * engine::kFramesPerSecond) && !done(); ++i)
            playFrame();
        return done();
    }
    void playFrame() {
        autoplay.beforeFrame(frame++);
        game.step();
    }

    GameHarness game;
    rovix::desktop::InputRouter input;
    rovix::desktop::Autoplay autoplay;
    long frame = 0;
};

} // namespace rovix::test
