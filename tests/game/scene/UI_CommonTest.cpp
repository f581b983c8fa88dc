/*
 * Checks that a picture sheet goes into the engine's frame and texture caches as a whole and
 * leaves them again, and that text labels can be made with the game's clock font. The sheet cases
 * write small sheets into a resource tree of their own, call loadPlist and freePlist with the bare
 * file name, and then look the results up in the two shared caches. Those caches outlive a single
 * case, so each one ends with an engine reset. The label case works on the generated resources
 * instead and does its own setup and cleanup.
 */
#include "scene/UI_Common.h"
#include "widgets/UI_Label.h"

#include "EngineFixture.h"
#include "TestPaths.h"
#include "TestResources.h"

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>

using engine::SpriteFrameCache;
using engine::TextureCache;

namespace {

// Sheets in "Textures" of a resource tree of the test's own.
class UI_CommonTest : public testing::Test {
protected:
    // The root is the test's own tree, so the bare name "image_03.plist" resolves to the sheet
    // written under Textures/.
    void SetUp() override { engine::FileUtils::getInstance()->setResourceRoot(resources.root()); }
    // Several cases compare absolute cache counts, which hold only if nothing is left over from
    // the case before.
    void TearDown() override { rovix::test::resetEngine(); }
    static engine::Texture2D* texture(const std::string& name) {
        return TextureCache::getInstance()->getTextureForKey(name);
    }
    static engine::SpriteFrame* frame(const std::string& name) {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    rovix::test::TestResources resources;
};

TEST_F(UI_CommonTest, LoadingASheetTwiceWithFreeFirstKeepsOneCopyOfFramesAndTexture) {
    resources.addSheet("Textures/image_03.plist", {{"car.png", 20, 30}, {"road.png", 10, 10}},
                       "image_03.png");
    UI_Common::loadPlist("image_03.plist", true);
    ASSERT_NE(frame("car.png"), nullptr);
    // The version is kept, not the pointer: a new texture may be allocated at the address of the
    // freed one, and comparing pointers would then miss the reload.
    const uint64_t firstLoad = texture("Textures/image_03.png")->getVersion();

    UI_Common::loadPlist("image_03.plist", true);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 2u);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);
    engine::Texture2D* reloaded = texture("Textures/image_03.png");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded->getVersion(), firstLoad) << "freeFirst dropped the old texture before loading again";
    // A frame left over from the first load would still point to the dropped texture.
    EXPECT_EQ(frame("car.png")->getTexture(), reloaded);
}

TEST_F(UI_CommonTest, FreeingRemovesTheFramesAndTheTextureTheSheetNames) {
    struct Case {
        const char* name;
        std::string textureName; // empty: a sheet without metadata
        std::string texturePath;
    };
    const Case cases[] = {
        {"texture named by the metadata", "pictures.png", "Textures/pictures.png"},
        {"sheet without metadata: its own name with .png", "", "Textures/image_07.png"},
    };
    // Both rounds reuse image_07.plist with the same frame name, so the first must leave nothing
    // behind for the second to find.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resources.addSheet("Textures/image_07.plist", {{"sign.png", 8, 8}}, c.textureName);
        UI_Common::loadPlist("image_07.plist", false);
        ASSERT_NE(texture(c.texturePath), nullptr);
        {
            // With this reference the texture stays alive through freePlist, so the null lookup
            // below shows that it leaves the cache even while in use.
            engine::RefPtr<engine::Texture2D> held = texture(c.texturePath); // a sprite would hold it too
            UI_Common::freePlist("image_07.plist");
            EXPECT_EQ(frame("sign.png"), nullptr);
            EXPECT_EQ(texture(c.texturePath), nullptr);
            EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
        }
        engine::AutoreleasePool::current().clear();
    }
}

TEST_F(UI_CommonTest, ASheetThatCanNoLongerBeReadLosesItsFramesButKeepsItsTexture) {
    resources.addSheet("Textures/image_01.plist", {{"dial.png", 8, 8}}, "image_01.png");
    UI_Common::loadPlist("image_01.plist", false);
    // With the file gone, freePlist can't learn the texture's name from it. The name derived from
    // the sheet's own serves a readable sheet without metadata, not this case.
    std::filesystem::remove(resources.path("Textures/image_01.plist"));
    UI_Common::freePlist("image_01.plist");
    EXPECT_EQ(frame("dial.png"), nullptr);
    EXPECT_NE(texture("Textures/image_01.png"), nullptr);
}

TEST_F(UI_CommonTest, AMissingSheetLoadsAndFreesAsNothing) {
    UI_Common::loadPlist("image_08.plist", true);
    UI_Common::freePlist("image_08.plist");
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST(UI_Label, DrawsTextInTheClockFontOfTheResources) {
    if (!std::filesystem::exists(rovix::test::resourceDir() + "/" + UI_Label::kFontFile))
        GTEST_SKIP() << "the generated resource tree has no " << UI_Label::kFontFile;
    engine::FileUtils::getInstance()->setResourceRoot(rovix::test::resourceDir());
    engine::Label* plain = UI_Label::create("12:34", 40);
    EXPECT_EQ(plain->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(plain->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_GT(plain->getContentSize().width, 0);
    EXPECT_NE(plain->getTexture(), nullptr);

    engine::Label* boxed = UI_Label::createDetail(nullptr, 40, {300, 80}, engine::TextHAlignment::CENTER,
                                                  engine::TextVAlignment::BOTTOM);
    EXPECT_EQ(boxed->getString(), "");
    // The box keeps its given width of 300 although the null text became an empty string.
    EXPECT_FLOAT_EQ(boxed->getContentSize().width, 300);
    EXPECT_EQ(boxed->getVerticalAlignment(), engine::TextVAlignment::BOTTOM);
    engine::AutoreleasePool::current().clear(); // the labels let go of their fonts before these close
    engine::Label::closeFonts();
    rovix::test::resetEngine();
}

} // namespace
