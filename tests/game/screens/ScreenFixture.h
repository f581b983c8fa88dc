#pragma once

#include "FramePixels.h"
#include "GameHarness.h"
#include "ReferencePicture.h"
#include "TestPaths.h"

#include "run/UI_SideLine.h"
#include "scene/GameScene.h"
#include "watch/UI_Watch.h"

#include "engine/Director.h"
#include "engine/FrameStep.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "engine/sdl/OffscreenView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rovix::test {

// The real game with the generated artwork, booted to the title. Settings a case needs before the launch
// go in through `before`, which runs on the fresh store.
class ScreenFixture : public testing::Test {
protected:
    void boot(const std::function<void(engine::UserDefault*)>& before = {}, HarnessOptions options = {}) {
        harness.reset();
        harness = std::make_unique<GameHarness>(options);
        if (before)
            before(settings());
        harness->launchToTitle();
        ASSERT_NE(watch(), nullptr);
    }
    void TearDown() override { harness.reset(); }

    GameScene* scene() const { return harness->scene(); }
    UI_Watch* watch() const { return scene()->getUiWatch(); }
    static engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }
    template <class T = engine::Node> static T* named(const engine::Node* parent, const std::string& name) {
        return dynamic_cast<T*>(parent->findByName(name));
    }
    // The paths of the background music started since the harness began, in order.
    std::vector<std::string> musicPlayed() const {
        std::vector<std::string> played;
        for (const engine::AudioCall& call : harness->audioCalls())
            if (call.operation == "playBackgroundMusic")
                played.push_back(std::filesystem::path(call.path).filename().string());
        return played;
    }
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> played;
        for (const engine::AudioCall& call : harness->audioCalls())
            if (call.operation == "playEffect")
                played.push_back(std::filesystem::path(call.path).filename().string());
        return played;
    }
    static void expectAt(const engine::Node* node, float x, float y) {
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(node->getPositionX(), x, 1e-3) << node->getName();
        EXPECT_NEAR(node->getPositionY(), y, 1e-3) << node->getName();
    }

    // The frame 0 or 1 of roadside style 1 that a line shows, or -1.
    static int lineFrame(const engine::Node* line) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(line);
        for (int frame = 0; frame < 2; ++frame) {
            engine::Texture2D* picture =
                engine::TextureCache::getInstance()->getTextureForKey(UI_SideLine::framePath(1, frame));
            if (sprite && picture && sprite->getTexture() == picture)
                return frame;
        }
        return -1;
    }
    // The roadside lines of a screen's road layer: the left one, then its mirrored twin.
    static std::vector<engine::Node*> roadsideLines(const engine::Node* screen) {
        std::vector<engine::Node*> lines;
        if (const engine::Node* road = screen->getChildByName("roadLayer"))
            for (engine::Node* child : road->getChildren())
                if (lineFrame(child) >= 0)
                    lines.push_back(child);
        return lines;
    }

    // Draws the next frame and compares `region` of it with the reference picture `name`.
    void expectPicture(const std::string& name, const FramePixels::Box& region) {
        engine::Director::getInstance()->mainLoop(engine::kFrameSeconds, true);
        EXPECT_TRUE(ReferencePicture::matches(harness->view(), name, region));
    }
    // The pixels of the dial, where the screens are drawn.
    FramePixels::Box dialRegion() const {
        return ReferencePicture::dialOf(harness->view(), watch()->getScreenHost());
    }

    std::unique_ptr<GameHarness> harness;
};

} // namespace rovix::test
