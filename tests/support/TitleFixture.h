#pragma once

#include "GameHarness.h"

#include "scene/GameScene.h"
#include "watch/UI_Watch.h"

#include "engine/Node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace rovix::test {

// The real game booted through the harness to the title: the catalog in, nobody signed in.
class TitleFixture : public ::testing::Test {
protected:
    // A fresh game on the title; a second boot ends the first.
    void boot(HarnessOptions options = {}) {
        harness.reset();
        harness = std::make_unique<GameHarness>(std::move(options));
        beforeLaunch();
        harness->launchToTitle();
        ASSERT_EQ(harness->uiStatus(), UI_STATUS_TITLE);
        ASSERT_NE(watch(), nullptr);
    }
    // Runs once the harness stands, before the launch: a fixture's own resource root goes here.
    virtual void beforeLaunch() {}
    void TearDown() override { harness.reset(); }

    GameScene* scene() const { return harness->scene(); }
    UI_Watch* watch() const { return scene()->getUiWatch(); }
    // A node of the watch found by name; null when there is none of that type.
    template <class T = engine::Node> T* named(const std::string& name) const {
        return dynamic_cast<T*>(watch()->findByName(name));
    }
    // A real touch at a watch button.
    void tapWatchButton(const std::string& name) {
        const engine::Node* button = named(name);
        ASSERT_NE(button, nullptr) << name;
        harness->tap(GameHarness::centreOf(button));
    }

    std::unique_ptr<GameHarness> harness;
};

} // namespace rovix::test
