/*
 * Gives engine tests a scene run by the Director singleton, with time moving only when a test
 * steps frames. Input goes through the Director's event queue, and touch() steps one frame so that
 * the event is handled before it returns.
 */
#pragma once

#include "engine/Director.h"
#include "engine/FrameStep.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

namespace rovix::test {

// A running scene of 1920 × 1080 with no view; frames of 1/60 s are stepped by hand.
class EngineFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = engine::kFrameSeconds;

    void SetUp() override {
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(1920, 1080);
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    // Destroying the singleton keeps the scene, queued events and elapsed time of one test out of
    // the next.
    void TearDown() override { engine::Director::destroyInstance(); }

    void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->mainLoop(kFrame, false);
    }
    void touch(engine::InputEvent::Type type, float x, float y) {
        engine::InputEvent event;
        event.type = type;
        event.location = {x, y};
        engine::Director::getInstance()->queueEvent(event);
        stepFrames(1);
    }
    // Takes two frames, so the press and the release are never handled in the same one.
    void tap(float x, float y) {
        touch(engine::InputEvent::Type::TouchBegan, x, y);
        touch(engine::InputEvent::Type::TouchEnded, x, y);
    }

    engine::Scene* scene = nullptr; // owned by the Director
};

} // namespace rovix::test
