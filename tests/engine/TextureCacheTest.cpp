/*
 * Exercises the texture cache against a small folder of real image files that the fixture writes
 * for each test and sets as resource root. The tests follow a texture from loading and lookup
 * under different spellings of its path to removal, and check that a sprite keeps its texture when
 * the cache lets go of it. Pointer equality shows that a texture was reused, and the texture count
 * shows what the cache still holds.
 */
#include "engine/TextureCache.h"

#include "RenderTestUtil.h"
#include "TestPaths.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class TextureCacheTest : public rovix::test::EngineTest {
protected:
    void SetUp() override {
        _dir = rovix::test::makeTempDir("rovix-textures");
        fs::create_directories(_dir + "/Pictures");
        for (const char* name : {"Pictures/a.png", "Pictures/b.png", "c.png"}) {
            rovix::test::SurfacePtr pixels = rovix::test::makeSurface(3, 2, Color4B{200, 10, 10, 255});
            IMG_SavePNG(pixels.get(), (_dir + "/" + name).c_str());
        }
        // This file exists but cannot be decoded, which makes it a different failure from a
        // missing file.
        std::ofstream(_dir + "/broken.png") << "not a picture";
        FileUtils::getInstance()->setResourceRoot(_dir);
    }
    void TearDown() override {
        // The base class cleans up before the folder goes, so the files outlive the engine objects
        // made from them.
        EngineTest::TearDown();
        fs::remove_all(_dir);
    }
    static TextureCache* cache() { return TextureCache::getInstance(); }

    std::string _dir;
};

} // namespace

TEST_F(TextureCacheTest, OneTexturePerFileWhateverItsName) {
    Texture2D* byName = cache()->addImage("Pictures/a.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getContentSize(), Size(3, 2));
    // Neither an absolute path nor a detour through ".." may create a second entry, so names have
    // to be resolved to one form before the lookup.
    EXPECT_EQ(cache()->addImage(_dir + "/Pictures/a.png"), byName);
    EXPECT_EQ(cache()->addImage("Pictures/../Pictures/a.png"), byName);
    EXPECT_EQ(cache()->getTextureForKey("Pictures/a.png"), byName);
    EXPECT_EQ(cache()->getTextureForKey(_dir + "/Pictures/a.png"), byName);
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    EXPECT_EQ(cache()->getTextureForKey("c.png"), nullptr) << "looking up does not load";
}

TEST_F(TextureCacheTest, MissingOrUnreadableImagesAreNullWithOneLogLine) {
    // The empty name is a case of its own. Searching the log for an empty string always succeeds,
    // so for that row the prefix and the line count carry the test.
    for (const char* name : {"missing.png", "broken.png", ""}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(cache()->addImage(name), nullptr);
        const std::string log = testing::internal::GetCapturedStderr();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(log.rfind("rovix: image ", 0), 0u) << log;
        EXPECT_NE(log.find(name), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    // A failed load must leave no entry behind, not even a null one.
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemovingUnusedTexturesKeepsThoseASpriteShows) {
    Sprite* sprite = Sprite::create("Pictures/a.png");
    // The extra reference keeps the sprite alive when the pool is drained below, so a.png is still
    // in use while the other two textures are not.
    sprite->retain();
    cache()->addImage("Pictures/b.png");
    cache()->addImage("c.png");
    drainPool();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureCount(), 1u);
    EXPECT_EQ(cache()->getTextureForKey("Pictures/a.png"), sprite->getTexture());
    // This gives up the reference taken above. With the sprite gone nothing shows a.png any more,
    // and the second sweep can drop it.
    sprite->release();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemovalByTextureByKeyAndAll) {
    Texture2D* a = cache()->addImage("Pictures/a.png");
    cache()->addImage("Pictures/b.png");
    cache()->addImage("c.png");
    Sprite* sprite = Sprite::createWithTexture(a);
    // Removal ends only the cache's hold on the texture. The sprite has its own and must still
    // draw.
    cache()->removeTexture(a);
    EXPECT_EQ(cache()->getTextureForKey("Pictures/a.png"), nullptr);
    EXPECT_EQ(sprite->getTexture(), a) << "the sprite still holds what it shows";
    EXPECT_EQ(rovix::test::drawTree(*sprite).size(), 1u);

    cache()->removeTextureForKey("Pictures/b.png");
    // Removed under the relative name and looked up under the absolute one, then the other way
    // round for c.png: both spellings must lead to the same entry.
    EXPECT_EQ(cache()->getTextureForKey(_dir + "/Pictures/b.png"), nullptr);
    cache()->removeTextureForKey(_dir + "/c.png");
    EXPECT_EQ(cache()->getTextureCount(), 0u);

    cache()->addImage("c.png");
    cache()->removeTextureForKey("never-added.png");
    cache()->removeAllTextures();
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, SeveralImagesAtOnceAreCachedOnceEachAndTheBadOnesLeftOut) {
    Texture2D* earlier = cache()->addImage("c.png");
    testing::internal::CaptureStderr();
    // Six names make three textures: a and b are new, c is cached already, two cannot be loaded,
    // and the last is a.png again under its absolute path. The missing file is passed over
    // silently here, whereas addImage logs a line for it.
    cache()->addImages(
        {"Pictures/a.png", "Pictures/b.png", "c.png", "missing.png", "broken.png", _dir + "/Pictures/a.png"});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << "only the unreadable one: " << log;
    EXPECT_EQ(cache()->getTextureCount(), 3u);
    EXPECT_EQ(cache()->addImage("c.png"), earlier) << "a cached image is not loaded again";
    Texture2D* a = cache()->getTextureForKey("Pictures/a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getContentSize(), Size(3, 2));
    // Reading a pixel shows that the batch route delivers the decoded image and not just a texture
    // of the right size.
    EXPECT_EQ(rovix::test::pixelAt(a->getSurface(), 1, 1), (Color4B{200, 10, 10, 255}));
}
