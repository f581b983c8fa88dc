/*
 * Checks what the splash does on entering a running scene and how its logo fades. Adding the
 * splash to the scene loads nine picture sheets at once, which the first case observes by looking
 * up one frame of each in the shared frame cache. The second case looks at the white layer and the
 * centred logo, then steps frames and reads the logo's opacity before, during and after the fade.
 */
#include "scene/UI_Splash.h"

#include "EngineFixture.h"
#include "WatchResources.h"

#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

using engine::SpriteFrameCache;
using rovix::test::WatchResources;

namespace {

// A splash in a running scene without a root layer, over the nine sheets of the watch's test pictures.
class UI_SplashTest : public rovix::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The sheets must be in the tree before a splash enters the scene, since it reads them at
        // that moment.
        WatchResources::addTo(resources);
        engine::FileUtils::getInstance()->setResourceRoot(resources.root());
    }
    // One frame of each of the nine sheets.
    static int sheetsLoaded() {
        int loaded = 0;
        for (int sheet = 0; sheet <= 8; ++sheet) {
            const std::string probe =
                sheet == 5 ? "dot.png" : WatchResources::numbered("probe_%02d.png", sheet);
            // A found frame adds 1, so the sum is 9 only when each sheet from 0 to 8 has delivered
            // its probe.
            loaded += SpriteFrameCache::getInstance()->getSpriteFrameByName(probe) != nullptr;
        }
        return loaded;
    }

    rovix::test::TestResources resources;
};

TEST_F(UI_SplashTest, TheNineSheetsLoadInTheStepTheSplashEntersTheScene) {
    UI_Splash* splash = UI_Splash::allocObject();
    EXPECT_EQ(sheetsLoaded(), 0) << "creating the splash loads nothing";
    scene->addChild(splash);
    // No frame is stepped in between: the scene is already running, so addChild itself makes the
    // splash enter.
    EXPECT_EQ(sheetsLoaded(), 9);

    // Entering again (a splash moved to another parent) frees each sheet before loading it: one copy.
    engine::RefPtr<UI_Splash> keep = splash;
    const size_t frames = SpriteFrameCache::getInstance()->getSpriteFrameCount();
    const size_t textures = engine::TextureCache::getInstance()->getTextureCount();
    // The reference in keep carries the splash over the moment without a parent.
    splash->removeFromParent();
    scene->addChild(splash);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), frames);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), textures);
}

TEST_F(UI_SplashTest, TheLogoSitsInTheMiddleOfAWhiteWindowForTwoSecondsInAll) {
    UI_Splash* splash = UI_Splash::allocObject();
    scene->addChild(splash);
    EXPECT_FLOAT_EQ(splash->getContentSize().width, 1920);
    EXPECT_FLOAT_EQ(splash->getContentSize().height, 1080);
    ASSERT_FALSE(splash->getChildren().empty());
    // The white layer has to be the first child, so that the logo is drawn over it.
    auto* white = dynamic_cast<engine::LayerColor*>(splash->getChildren().front());
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(white->getOpacity(), 255);
    EXPECT_FLOAT_EQ(white->getContentSize().width, 1920);
    engine::Sprite* logo = splash->getLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_FLOAT_EQ(logo->getContentSize().width, 200) << "the logo is read from Splash/";
    EXPECT_FLOAT_EQ(logo->getPositionX(), 960);
    EXPECT_FLOAT_EQ(logo->getPositionY(), 540);

    // The steps add up, at 60 frames a second: 89 frames are 1.48 s, 105 are 1.75 s and 121 are
    // 2.02 s, just past the end of the fade.
    stepFrames(89);
    EXPECT_EQ(logo->getOpacity(), 255) << "still fully shown just before 1.5 s";
    stepFrames(16);
    EXPECT_GT(logo->getOpacity(), 0);
    EXPECT_LT(logo->getOpacity(), 255) << "fading out after 1.75 s";
    stepFrames(16);
    EXPECT_EQ(logo->getOpacity(), 0) << "gone after 2.0 s";
}

} // namespace
