#pragma once

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameStep.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

namespace rovix::test {

// Puts the engine back as a new process finds it: no Director (its scene ends), empty sprite-frame and
// texture caches, an empty autorelease pool and no resource root. The Director goes first, so the nodes of
// its scene let go of their frames and textures before the caches are emptied, and textures die where a
// test expects.
inline void resetEngine() {
    engine::Director::destroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::AutoreleasePool::current().clear();
    engine::FileUtils::destroyInstance();
}

// A running scene of 1920 × 1080 with no view; frames of 1/60 s are stepped by hand. Each test ends with
// resetEngine().
class EngineFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = engine::kFrameSeconds;

    void SetUp() override {
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(1920, 1080);
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override { resetEngine(); }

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
