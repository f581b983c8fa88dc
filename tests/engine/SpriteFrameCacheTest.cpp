/*
 * Checks how sprite sheets in plist files become named frames: their rectangles, rotation, offsets
 * and textures, and what happens to damaged input. One fixture reads real sheets from a shared
 * corpus and is skipped without it; the other writes small sheets into a temporary folder. Both
 * set the resource root, so sheets are named relative to it, and both work on the one
 * SpriteFrameCache instance. The usual path is to load a sheet, look frames up by name, and remove
 * them by the sheet's file name. Log output is captured from stderr, since a refused frame or
 * missing texture shows up there while loading still succeeds.
 */
#include "engine/SpriteFrameCache.h"

#include "RenderTestUtil.h"
#include "TestPaths.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/sdl/OffscreenView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using rovix::test::blendOver;
using rovix::test::pixelAt;

namespace fs = std::filesystem;

namespace {

// Tests here depend on the exact contents of the corpus: frame counts, names and rectangles are
// written out in the test code.
class SpriteFrameCacheTest : public rovix::test::EngineTest {
protected:
    void SetUp() override {
        _corpus = rovix::test::corpusDir();
        if (_corpus.empty())
            GTEST_SKIP() << "the shared corpus folder is absent next to the source tree";
        // Ends in a slash, so a sheet's relative name can be appended directly to get its full
        // path.
        _sheets = _corpus + "/spritesheets/";
        FileUtils::getInstance()->setResourceRoot(_sheets);
    }
    static SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }

    std::string _corpus;
    std::string _sheets;
};

// Each test writes the sheets it needs, so a single property can be wrong while the rest of the
// sheet stays valid.
class SpriteFrameCacheFiles : public rovix::test::EngineTest {
protected:
    void SetUp() override {
        _dir = rovix::test::makeTempDir("rovix-sheets");
        FileUtils::getInstance()->setResourceRoot(_dir);
        // A 4x4 texture is enough for sheets written by the tests.
        rovix::test::SurfacePtr pixels = rovix::test::makeSurface(4, 4, Color4B{10, 20, 30, 255});
        IMG_SavePNG(pixels.get(), (_dir + "/tiny.png").c_str());
    }
    void TearDown() override {
        // The base fixture cleans up first, while the folder that served as resource root still
        // exists.
        EngineTest::TearDown();
        fs::remove_all(_dir);
    }
    // The stream is a temporary that dies at the end of the statement, so the file is flushed and
    // closed before the cache reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(_dir + "/" + name) << text; }
    // The two arguments are pasted in as raw XML, which lets a test leave out the metadata or add
    // entries in another format's layout.
    static std::string sheet(const std::string& frames, const std::string& metadata) {
        return "<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames + "</dict>" + metadata +
               "</dict></plist>";
    }
    // The rectangle text goes in unchecked, so tests can pass malformed ones. Name and rectangle
    // are the only parts that vary; the frame is unrotated, with no offset and a 2x2 source size.
    static std::string format2Frame(const std::string& name, const std::string& rect) {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
               "<key>sourceSize</key><string>{2,2}</string></dict>";
    }
    static std::string metadata(int format, const std::string& texture) {
        return "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
               "</integer><key>textureFileName</key><string>" + texture + "</string></dict>";
    }
    static SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }

    std::string _dir;
};

struct ExpectedFrame {
    const char* name;
    // The size is that of the upright picture. A rotated frame occupies the swapped size in the
    // texture: 13x21 stands for an area 21 wide and 13 high.
    Rect rect;
    bool rotated;
    // Distance from the centre of the untrimmed picture to the centre of the trimmed part, y
    // upwards. boredSmiley's part at (4, 13), 44x26, has its centre at (26, 26) in a 50x50
    // picture, which gives (1, -1).
    Vec2 offset;
    Size originalSize;
};

struct SheetCase {
    const char* plist;
    // Frames that are kept, not entries in the file: the pytexturepacker sheet has 862 left after
    // 30 were refused.
    size_t frameCount;
    // False for the sheets that come without their picture; these must still load, with frames
    // whose texture is null.
    bool hasTexture;
    ExpectedFrame sample;
};

} // namespace

// Facts of every sheet of the corpus, checked against the files by an independent script.
TEST_F(SpriteFrameCacheTest, EveryCorpusSheetLoadsWithItsFrameRectangles) {
    const SheetCase cases[] = {
        {"castle-zombie-format3/zombie_texpacker.plist",
         13,
         true,
         {"character_zombie_attack_1.png", Rect(192, 0, 192, 256), false, Vec2(0, 0), Size(192, 256)}},
        {"pumpkin-format0/Sprites~ipad.plist",
         7,
         true,
         {"BallRound.png", Rect(131, 96, 21, 20), false, Vec2(0, 0), Size(21, 20)}},
        {"pumpkin-format0-texture-missing/Sprites@2x.plist",
         7,
         false,
         {"BallRound@2x.png", Rect(104, 2, 40, 40), false, Vec2(0, 0), Size(40, 40)}},
        // The file rounds this frame's offset to {0, 0}; its sourceColorRect {{9, 6}, {13, 21}} is exact.
        {"cocos2d-objc-interface/Interface.plist",
         8,
         true,
         {"Interface/btn-back.png", Rect(19, 1, 13, 21), true, Vec2(-0.5f, -0.5f), Size(32, 32)}},
        {"cocos2d-objc-smileys/smileys.plist",
         2,
         true,
         {"smileys/boredSmiley.png", Rect(1, 1, 44, 26), false, Vec2(1, -1), Size(50, 50)}},
        {"cocos2d-objc-moresmileys/moresmileys.plist",
         2,
         true,
         {"moresmileys/confusedSmiley.png", Rect(37, 1, 40, 38), true, Vec2(1, 1), Size(50, 50)}},
        // Every frame claims to be rotated; the 30 that then run past the texture's edge are refused.
        {"pytexturepacker-testcase/test_case.plist",
         862,
         true,
         {"test_case/0副本 2.png", Rect(7, 79, 4, 7), true, Vec2(0, 0), Size(4, 7)}},
        {"galaxy-sprites-format2/Sprites.plist",
         43,
         true,
         {"Black Hole.png", Rect(45, 84, 35, 34), false, Vec2(0, 0), Size(35, 34)}},
        {"nd2d-formats-plist-only/textureatlas_cocos2d-0.99.4.plist",
         24,
         false,
         {"b02", Rect(18, 1, 16, 26), false, Vec2(0, 1), Size(24, 32)}},
        {"nd2d-formats-plist-only/textureatlas_cocos2d-original.plist",
         24,
         false,
         {"c12", Rect(31, 83, 16, 26), false, Vec2(-2, 0), Size(24, 32)}},
        {"nd2d-formats-plist-only/textureatlas_cocos2d.plist",
         24,
         false,
         {"c11", Rect(16, 83, 14, 26), false, Vec2(1, 0), Size(24, 32)}},
        {"nd2d-formats-plist-only/textureatlas_zwoptex_default.plist",
         24,
         false,
         {"b01", Rect(83, 27, 16, 26), false, Vec2(0, 0), Size(24, 32)}},
        {"nd2d-formats-plist-only/textureatlas_zwoptex_flash.plist",
         24,
         false,
         {"b01", Rect(35, 82, 16, 26), false, Vec2(0, 0), Size(24, 32)}},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.plist);
        // gtest allows one capture at a time, so each has to be fetched before the next one
        // starts.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(frames()->addSpriteFramesWithFile(c.plist));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(frames()->getSpriteFrameNamesFromFile(c.plist).size(), c.frameCount);
        if (c.hasTexture)
            EXPECT_EQ(log.find("image"), std::string::npos) << log;
        else
            EXPECT_NE(log.find("image"), std::string::npos) << "a missing texture is logged: " << log;

        SpriteFrame* frame = frames()->getSpriteFrameByName(c.sample.name);
        ASSERT_NE(frame, nullptr) << c.sample.name;
        EXPECT_EQ(frame->getTexture() != nullptr, c.hasTexture);
        EXPECT_EQ(frame->isRotated(), c.sample.rotated);
        EXPECT_EQ(frame->getRect(), c.sample.rect);
        EXPECT_EQ(frame->getOffset(), c.sample.offset);
        EXPECT_EQ(frame->getOriginalSize(), c.sample.originalSize);
        // Unloading inside the loop keeps sheets from mixing: both zwoptex sheets, for example,
        // define b01 with different rectangles.
        frames()->removeSpriteFramesFromFile(c.plist);
        EXPECT_EQ(frames()->getSpriteFrameByName(c.sample.name), nullptr);
    }
    // With each sheet removed by its file name, a frame left over here would mean that removal
    // missed one.
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, FramesThatRunPastTheTextureAreSkippedWithOneLogLine) {
    testing::internal::CaptureStderr();
    frames()->addSpriteFramesWithFile("pytexturepacker-testcase/test_case.plist");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("30 frame(s) skipped"), std::string::npos) << log;
    // One newline for 30 refused frames: the cache sums them up instead of logging each.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    for (const auto& name :
         frames()->getSpriteFrameNamesFromFile("pytexturepacker-testcase/test_case.plist")) {
        const SpriteFrame* frame = frames()->getSpriteFrameByName(name);
        // The stored rectangle is the one to test, because it has width and height swapped for
        // rotated frames and so gives the area really read from the texture.
        const Rect stored = frame->getStoredRect();
        ASSERT_LE(stored.getMaxX(), 256) << name;
        // 256 and 128 are the texture's size; the maximum is an exclusive edge, so being equal to
        // it is still inside.
        ASSERT_LE(stored.getMaxY(), 128) << name;
    }
}

// Draws frames 1:1 onto a grey background, saves the frame as a PNG and checks in that file that each
// picture's visible part lies where the packer's sourceColorRect says and holds the texture's pixels,
// upright (a rotated frame is stored turned 90° clockwise).
TEST_F(SpriteFrameCacheTest, FramesDrawTheirPixelsAtTheirTrimmedPlaceUpright) {
    // `visible` is independent of the cache's offset, so a mistake in converting one to the other
    // shows up as shifted pixels.
    struct PixelCase {
        const char* plist;
        const char* frame;
        Rect visible; // where the trimmed part lies in the untrimmed picture (sourceColorRect), top left
    };
    const PixelCase cases[] = {
        {"cocos2d-objc-smileys/smileys.plist", "smileys/angrySmiley.png", Rect(5, 8, 42, 30)},
        {"cocos2d-objc-smileys/smileys.plist", "smileys/boredSmiley.png", Rect(4, 13, 44, 26)},
        {"cocos2d-objc-moresmileys/moresmileys.plist", "moresmileys/confusedSmiley.png", Rect(6, 5, 40, 38)},
        {"cocos2d-objc-moresmileys/moresmileys.plist", "moresmileys/knockOutSmiley.png", Rect(5, 9, 42, 34)},
        {"cocos2d-objc-interface/Interface.plist", "Interface/textfield-bg.png", Rect(1, 1, 18, 18)},
        {"cocos2d-objc-interface/Interface.plist", "Interface/btn-reload.png", Rect(6, 6, 20, 20)},
        {"cocos2d-objc-interface/Interface.plist", "Interface/btn-back.png", Rect(9, 6, 13, 21)},
        {"cocos2d-objc-interface/Interface.plist", "Interface/btn-next.png", Rect(8, 7, 15, 19)},
        {"castle-zombie-format3/zombie_texpacker.plist", "character_zombie_attack_1.png",
         Rect(0, 0, 192, 256)},
        {"pumpkin-format0/Sprites~ipad.plist", "BallRound.png", Rect(0, 0, 21, 20)},
        {"galaxy-sprites-format2/Sprites.plist", "Black Hole.png", Rect(0, 0, 35, 34)},
    };
    constexpr Color4B kBackground{128, 128, 128, 255};
    // Large enough for the tallest picture, 256 high and placed 20 from the bottom.
    constexpr int kSize = 300;
    // One file that each case overwrites; it is read back before the next case starts.
    const std::string shot = rovix::test::makeTempDir("rovix-frames") + "/frames.png";

    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.frame);
        ASSERT_TRUE(frames()->addSpriteFramesWithFile(c.plist));
        SpriteFrame* frame = frames()->getSpriteFrameByName(c.frame);
        ASSERT_NE(frame, nullptr);

        OffscreenView view(kSize, kSize);
        // Design and pixel size are equal, so texels map one to one and no scaling blurs the
        // comparison.
        view.setDesignResolutionSize(kSize, kSize);
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        sprite->setAnchorPoint(Vec2(0, 0));
        // With the anchor at the bottom left, the untrimmed picture starts 10 from the left and 20
        // from the bottom.
        sprite->setPosition(10, 20);
        const DrawCommand background = rovix::test::backgroundCommand(Size(kSize, kSize), kBackground);
        ASSERT_TRUE(view.render(rovix::test::drawTree(*sprite, &background)));
        ASSERT_TRUE(view.saveScreenshot(shot));
        rovix::test::SurfacePtr png = rovix::test::loadImage(shot);
        ASSERT_TRUE(png);

        // Every pixel of the PNG: the frame's pixels where the packer placed the trimmed part inside the
        // untrimmed picture (whose top-left corner is at `left`, `top`), the background elsewhere.
        rovix::test::SurfacePtr texture = rovix::test::loadImage(FileUtils::directoryOf(_sheets + c.plist) +
                                                                 fs::path(c.plist).stem().string() + ".png");
        // Loaded from disk and not taken from the cache, so the expected colours come from another
        // route. This relies on the picture having the sheet's name with .png.
        ASSERT_TRUE(texture);
        const int left = 10;
        // Converts the bottom-up position into a row from the top. For btn-back, 32 high, it is
        // 300 - 20 - 32 = 248.
        const int top = kSize - 20 - static_cast<int>(frame->getOriginalSize().height);
        const Rect& rect = frame->getRect();
        const int storedWidth = static_cast<int>(frame->getStoredRect().size.width);
        int mismatches = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Position within the trimmed part; negative or too large values mean the
                // background shows. For btn-back, trimmed by (9, 6), the part starts at pixel (19,
                // 254).
                const int fx = x - left - static_cast<int>(c.visible.origin.x);
                const int fy = y - top - static_cast<int>(c.visible.origin.y);
                Color4B expected = kBackground;
                if (fx >= 0 && fy >= 0 && fx < rect.size.width && fy < rect.size.height) {
                    // Turned clockwise, the upright picture's top row lies in the rightmost stored
                    // column. btn-back is stored 21 wide from (19, 1), so its top-left pixel is
                    // texel (39, 1); going down moves left in the texture, going right moves down.
                    const int tx =
                        static_cast<int>(rect.origin.x) + (frame->isRotated() ? storedWidth - 1 - fy : fx);
                    const int ty = static_cast<int>(rect.origin.y) + (frame->isRotated() ? fx : fy);
                    // Blended, because texels may be partly transparent and let the grey through.
                    expected = blendOver(pixelAt(texture.get(), tx, ty), kBackground);
                }
                // The counter goes up for each mismatch but only the first three are printed, so a
                // misplaced frame does not flood the log with thousands of lines.
                if (!rovix::test::near(pixelAt(png.get(), x, y), expected, 2) && mismatches++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << pixelAt(png.get(), x, y)
                                  << ", expected " << expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
        drainPool();
    }
    fs::remove_all(fs::path(shot).parent_path());
}

// The sheet is accepted although its picture is absent. The logged name contains ~ipad, which the
// sheet's own file name lacks.
TEST_F(SpriteFrameCacheTest, ASheetWhoseTextureIsMissingDrawsNothing) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("pumpkin-format0-texture-missing/Sprites@2x.plist"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Sprites@2x~ipad.png"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    Sprite* sprite = Sprite::createWithSpriteFrameName("BallRound@2x.png");
    EXPECT_EQ(sprite->getContentSize(), Size(40, 40)) << "the layout keeps the picture's size";
    // No draw command at all comes out, rather than one with a null texture.
    EXPECT_TRUE(rovix::test::drawTree(*sprite).empty());
}

// Loading by relative and by full path has to count as the same file, otherwise frames and
// textures would be held twice or removal would miss some.
TEST_F(SpriteFrameCacheTest, LoadingASheetTwiceKeepsOneCopy) {
    const char* plist = "cocos2d-objc-interface/Interface.plist";
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(plist));
    SpriteFrame* first = frames()->getSpriteFrameByName("Interface/header.png");
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(_sheets + plist)); // the same file by its full path
    EXPECT_EQ(frames()->getSpriteFrameCount(), 8u);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);
    // Compares textures and not frame objects, so the second load is free to replace the frames as
    // long as the texture is shared.
    EXPECT_EQ(frames()->getSpriteFrameByName("Interface/header.png")->getTexture(), first->getTexture());
    frames()->removeSpriteFramesFromFile(plist);
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
    // Removing the frames must also clear the mark that the sheet is loaded, or a later load could
    // be taken for done.
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded(plist));
}

TEST_F(SpriteFrameCacheTest, RemovingOneSheetLeavesAnotherSheetsFrames) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("cocos2d-objc-smileys/smileys.plist"));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("cocos2d-objc-moresmileys/moresmileys.plist"));
    // The same name redefined by code after the sheet was loaded belongs to nobody's sheet.
    SpriteFrame* replacement = SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 1, 1));
    // Takes over a name the smileys sheet defined, so removing that sheet has to check who owns
    // the frame now and not just go by the name.
    frames()->addSpriteFrame(replacement, "smileys/angrySmiley.png");
    frames()->removeSpriteFramesFromFile("cocos2d-objc-smileys/smileys.plist");
    EXPECT_EQ(frames()->getSpriteFrameByName("smileys/boredSmiley.png"), nullptr);
    // Compares pointers: the very frame added by code must survive.
    EXPECT_EQ(frames()->getSpriteFrameByName("smileys/angrySmiley.png"), replacement);
    EXPECT_NE(frames()->getSpriteFrameByName("moresmileys/knockOutSmiley.png"), nullptr);
    frames()->removeSpriteFrames();
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, SheetsLoadedTogetherEndAsIfLoadedOneAfterAnother) {
    // The missing sheet stands in the middle to show that a failure neither stops the later ones
    // nor shifts the results.
    const std::vector<std::string> plists = {"cocos2d-objc-smileys/smileys.plist", "missing.plist",
                                             "cocos2d-objc-moresmileys/moresmileys.plist",
                                             "cocos2d-objc-interface/Interface.plist"};
    std::map<std::string, std::pair<Rect, Size>> oneByOne;
    for (const std::string& plist : plists) {
        frames()->addSpriteFramesWithFile(plist);
        for (const std::string& name : frames()->getSpriteFrameNamesFromFile(plist)) {
            SpriteFrame* frame = frames()->getSpriteFrameByName(name);
            // Values are copied because the frames are removed before the comparison. The texture
            // can be used unchecked, as the sheets that load here have one.
            oneByOne[name] = {frame->getRect(), frame->getTexture()->getContentSize()};
        }
    }
    const size_t count = frames()->getSpriteFrameCount();
    frames()->removeSpriteFrames();
    // Both caches are emptied, so the joint load has to read the pictures again and cannot lean on
    // the first round.
    TextureCache::getInstance()->removeAllTextures();

    testing::internal::CaptureStderr();
    // Results come in the order of the input, with false at the missing sheet's index.
    EXPECT_EQ(frames()->addSpriteFramesWithFiles(plists), (std::vector<bool>{true, false, true, true}));
    testing::internal::GetCapturedStderr();
    // An equal count, together with finding each recorded name below, means the two sets of names
    // are the same.
    EXPECT_EQ(frames()->getSpriteFrameCount(), count);
    for (const auto& [name, expected] : oneByOne) {
        SCOPED_TRACE(name);
        SpriteFrame* frame = frames()->getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), expected.first);
        // Textures were loaded anew, so their sizes are compared, not their addresses.
        EXPECT_EQ(frame->getTexture()->getContentSize(), expected.second);
    }
}

TEST_F(SpriteFrameCacheFiles, TextureIsNamedByMetadataElseBySheetPath) {
    // The sheet's own name differs from the picture's, so just the metadata can lead to tiny.png.
    write("named.plist", sheet(format2Frame("a", "{{0,0},{2,2}}"), metadata(2, "tiny.png")));
    // No metadata: format 0 and the texture tiny.png beside the sheet.
    write("tiny.plist",
          sheet("<key>b</key><dict><key>x</key><integer>2</integer><key>y</key><integer>2</integer>"
                "<key>width</key><integer>2</integer><key>height</key><integer>2</integer></dict>",
                ""));
    write("blank.plist", sheet(format2Frame("c", "{{0,2},{2,2}}"), metadata(2, "")));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("named.plist"));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("tiny.plist"));
    // Created before the sheet is loaded, so the picture is found and the failure lies in reading
    // it.
    write("blank.png", "");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("blank.plist"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("blank.png"), std::string::npos);
    EXPECT_NE(frames()->getSpriteFrameByName("a")->getTexture(), nullptr);
    // Named in one sheet and derived from the path in the other, the same file must end up as one
    // texture.
    EXPECT_EQ(frames()->getSpriteFrameByName("a")->getTexture(),
              frames()->getSpriteFrameByName("b")->getTexture());
    EXPECT_EQ(frames()->getSpriteFrameByName("c")->getTexture(), nullptr)
        << "an unreadable PNG draws nothing";
}

// Removal has to work from what was recorded at loading; reading the sheet again to learn its
// names would fail here.
TEST_F(SpriteFrameCacheFiles, RemovesTheFramesOfASheetFileThatIsGoneSinceLoading) {
    write("gone.plist", sheet(format2Frame("a", "{{0,0},{2,2}}"), metadata(2, "tiny.png")));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("gone.plist"));
    fs::remove(_dir + "/gone.plist");
    frames()->removeSpriteFramesFromFile("gone.plist");
    EXPECT_EQ(frames()->getSpriteFrameByName("a"), nullptr);
}

TEST_F(SpriteFrameCacheFiles, Format3AliasesNameTheSameFrame) {
    const std::string frame =
        "<key>car.png</key><dict><key>aliases</key><array><string>auto.png</string>"
        "<string>wagen.png</string></array><key>spriteOffset</key><string>{0,0}</string>"
        "<key>spriteSize</key><string>{2,1}</string><key>spriteSourceSize</key>"
        "<string>{2,1}</string><key>textureRect</key><string>{{1,1},{2,1}}</string>"
        "<key>textureRotated</key><true/></dict>";
    // The frame is both rotated and aliased, so one sheet covers the swapped stored size as well.
    write("aliases.plist", sheet(frame, metadata(3, "tiny.png")));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("aliases.plist"));
    SpriteFrame* car = frames()->getSpriteFrameByName("car.png");
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->isRotated());
    // Written as 2x1 but rotated, so it covers 1x2 texels from (1, 1).
    EXPECT_EQ(car->getStoredRect(), Rect(1, 1, 1, 2));
    EXPECT_EQ(frames()->getSpriteFrameByName("auto.png"), car);
    // Aliases lead to the same object, not to equal copies.
    EXPECT_EQ(frames()->getSpriteFrameByName("wagen.png"), car);
    frames()->removeSpriteFramesFromFile("aliases.plist");
    // Zero shows that the aliases go along with the name they belong to.
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheFiles, BadSheetsAreRefusedWithOneLogLine) {
    write("format7.plist", sheet(format2Frame("a", "{{0,0},{2,2}}"), metadata(7, "tiny.png")));
    write("noframes.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>");
    write("broken.plist", "<plist><dict><key>frames</key>");
    const struct {
        const char* plist;
        const char* logged;
    } cases[] = {
        {"format7.plist", "unknown format 7"},
        {"noframes.plist", "has no frames"},
        {"broken.plist", "broken.plist"},
        {"absent.plist", "absent.plist: not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plist);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(frames()->addSpriteFramesWithFile(c.plist));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // A single line for each refused sheet, so the cause is not reported again at another
        // level.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheFiles, UnreadableFramesAndUnsafeTextureNamesAreRefused) {
    // Eight entries, of which one is usable. The others have a size with one number, letters for
    // numbers, a negative origin, zero width, an area reaching 3 + 2 = 5 in a 4x4 texture, a width
    // no int can hold, and a NaN, which makes ordinary comparisons false and so can slip past a
    // range check.
    const std::string entries =
        format2Frame("good", "{{0,0},{2,2}}") + format2Frame("short", "{{0,0},{2}}") +
        format2Frame("words", "{{a,b},{c,d}}") + format2Frame("negative", "{{-1,0},{2,2}}") +
        format2Frame("empty", "{{0,0},{0,2}}") + format2Frame("outside", "{{3,3},{2,2}}") +
        format2Frame("huge", "{{0,0},{1e30,2}}") + format2Frame("nan", "{{nan,0},{2,2}}");
    write("mixed.plist", sheet(entries, metadata(2, "tiny.png")));
    testing::internal::CaptureStderr();
    // Still true: bad frames are dropped one by one and do not bring down the sheet.
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("mixed.plist"));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("7 frame(s) skipped"), std::string::npos) << log;
    EXPECT_EQ(frames()->getSpriteFrameNamesFromFile("mixed.plist"), std::vector<std::string>{"good"});

    // The frame is valid and just the texture path climbs out with "..". The log text is checked
    // because a null texture alone would look the same as a file that was not found.
    write("escape.plist", sheet(format2Frame("e", "{{0,0},{2,2}}"), metadata(2, "../tiny.png")));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("escape.plist"));
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("leaves the sheet's folder"), std::string::npos) << log;
    EXPECT_EQ(frames()->getSpriteFrameByName("e")->getTexture(), nullptr);
}

// The two removals have no result to check; the test passes when unknown names are simply ignored.
TEST_F(SpriteFrameCacheFiles, MissingFrameNameIsNullNotACrash) {
    EXPECT_EQ(frames()->getSpriteFrameByName("nothing.png"), nullptr);
    frames()->removeSpriteFrameByName("nothing.png");
    frames()->removeSpriteFramesFromFile("never-loaded.plist");
}
