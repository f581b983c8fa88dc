#pragma once

#include "TitleFixture.h"

#include "run/Config.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "watch/UI_Watch.h"

#include "engine/FrameStep.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>

namespace rovix::test {

// The real game on the title with the generated artwork, and a run started from there.
class RunFixture : public TitleFixture {
protected:
    void SetUp() override { boot(); }

    UI_PlayScreen* play() const { return watch()->getUiPlayScreen(); }

    // A new play screen in the dial, as the start of a run makes it; no frame has run on it yet.
    UI_PlayScreen* startRun() {
        watch()->startGame(watch());
        return play();
    }
    // A run past its start sequence: the chains run and steering works.
    UI_PlayScreen* startedRun() {
        startRun();
        harness->stepSeconds(UI_PlayScreen::kStartSeconds);
        EXPECT_TRUE(play()->isStarted());
        return play();
    }

    static bool shows(const engine::Sprite* sprite, const char* frame) {
        return sprite && sprite->getSpriteFrame() &&
               sprite->getSpriteFrame() ==
                   engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }
    void clearRoad() const {
        while (!play()->getCars().empty())
            play()->removeCar(play()->getCars().back().get());
    }
    // How often an effect whose path holds `file` has played so far.
    int countEffects(const char* file) const {
        int count = 0;
        for (const engine::AudioCall& call : harness->audioCalls())
            count += call.operation == "playEffect" && call.path.find(file) != std::string::npos;
        return count;
    }

    static void setMode(int mode) {
        g_option->setMode(mode);
        g_option->setConfig();
    }
    static void setRoad(float speed, float distance) {
        g_config->setCurrentSpeed(speed);
        g_config->setDistance(distance);
    }

    // Presses the watch's arrow buttons, through the root layer as the buttons do, until the player is in a
    // lane whose bottom cell is free: a careful player's run never crashes.
    void steerClear() const {
        UI_PlayScreen* screen = play();
        if (!screen || harness->uiStatus() != UI_STATUS_PLAY)
            return;
        const int lane = screen->getCarPosition();
        if (screen->isEmptPosition(lane, 3))
            return;
        int target = lane;
        for (int distance = 1; distance < 3 && target == lane; ++distance)
            for (int candidate : {lane - distance, lane + distance})
                if (candidate >= 0 && candidate < 3 && screen->isEmptPosition(candidate, 3)) {
                    target = candidate;
                    break;
                }
        for (int at = lane; at != target; at += at < target ? 1 : -1)
            at < target ? harness->scene()->selectorRightButton(nullptr)
                        : harness->scene()->selectorLeftButton(nullptr);
    }
    // Steps frame by frame, steering clear after each.
    void drive(double seconds) {
        const long frames = engine::framesIn(seconds);
        for (long i = 0; i < frames; ++i) {
            harness->step();
            steerClear();
        }
    }
    // Drives until `done` holds, for at most `maxSeconds`; false on time-out.
    template <class Done> bool driveUntil(Done done, double maxSeconds = 10) {
        for (long frames = engine::framesIn(maxSeconds); frames > 0; --frames) {
            if (done())
                return true;
            harness->step();
            steerClear();
        }
        return done();
    }
    // Steps until the play screen has run `ticks` more traffic ticks (they come at least every 0.5 s).
    void driveTicks(long ticks) {
        const long until = play()->getTrafficTicks() + ticks;
        ASSERT_TRUE(driveUntil([this, until] { return play()->getTrafficTicks() >= until; },
                               10 + static_cast<double>(ticks)));
    }
};

} // namespace rovix::test
