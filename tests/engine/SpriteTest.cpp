/*
 * Checks what a sprite hands to the renderer, mostly without rendering anything. A test builds a
 * sprite from a small generated texture, changes its properties and then inspects the draw list
 * that walking the node yields: target, source, flip, colour and blend mode. One test goes further
 * and renders such lists into an offscreen view to read the pixels back. Sprites that have no
 * picture are covered as well, and these must exist and lay out normally while adding nothing to
 * the draw list.
 */
#include "engine/Sprite.h"

#include "RenderTestUtil.h"
#include "TestPaths.h"
#include "engine/sdl/OffscreenView.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

// A 4x2 texture: left half red, right half blue.
Texture2D* halvesTexture() {
    // The whole surface starts red, so only columns 2 and 3 need painting. Both rows are alike,
    // which means a horizontal flip changes the pixels but a vertical one would not.
    rovix::test::SurfacePtr pixels = rovix::test::makeSurface(4, 2, kRed);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            rovix::test::setPixel(pixels.get(), x, y, kBlue);
    return Texture2D::createWithSurface(pixels.get());
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. With an empty list
// the failure is recorded and a default command is returned, as front() on an empty list is
// undefined.
DrawCommand onlyCommand(const Node& node) {
    DrawList list = rovix::test::drawTree(node);
    EXPECT_EQ(list.size(), 1u);
    return list.empty() ? DrawCommand() : list.front();
}

class SpriteTest : public rovix::test::EngineTest {};

} // namespace

TEST_F(SpriteTest, MissingPicturesGiveEmptySpritesAndOneLogLine) {
    const struct {
        const char* name;
        std::function<Sprite*()> make;
        const char* logged;
    } cases[] = {
        {"image file", [] { return Sprite::create("no/such.png"); }, "no/such.png"},
        {"frame name", [] { return Sprite::createWithSpriteFrameName("nothing.png"); }, "nothing.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing wraps the creation alone, so log lines written by the checks below are not
        // counted.
        testing::internal::CaptureStderr();
        Sprite* sprite = c.make();
        const std::string log = testing::internal::GetCapturedStderr();
        // Has to be an ASSERT, since the next lines dereference the sprite: a missing picture must
        // give an empty sprite, not null.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getSpriteFrame(), nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size());
        EXPECT_TRUE(rovix::test::drawTree(*sprite).empty());
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Counting newlines proves that the failure is reported once, not again by each layer it
        // passes through.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    EXPECT_TRUE(rovix::test::drawTree(*Sprite::createWithSpriteFrame(nullptr)).empty());
}

TEST_F(SpriteTest, AnEmptySpriteIsABoxOfTheSizeItIsGiven) {
    Sprite* box = Sprite::create();
    box->setContentSize(Size(30, 40));
    box->setPosition(100, 100);
    // The anchor is the middle by default: 100 - 30 / 2 = 85 and 100 - 40 / 2 = 80.
    EXPECT_EQ(box->getBoundingBox(), Rect(85, 80, 30, 40)) << "placed by its centre";
    EXPECT_TRUE(rovix::test::drawTree(*box).empty());
    // The cast gives the null a definite pointer type. Taking the frame away must leave the size
    // set by hand and not reset it to zero.
    box->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_EQ(box->getContentSize(), Size(30, 40));
}

TEST_F(SpriteTest, ImageSpriteLoadsThroughTheCache) {
    const std::string dir = rovix::test::makeTempDir("rovix-sprite");
    IMG_SavePNG(rovix::test::makeSurface(6, 4, kRed).get(), (dir + "/pic.png").c_str());
    // The relative name "pic.png" is looked up under this root, so it must be set before the
    // sprite is created.
    FileUtils::getInstance()->setResourceRoot(dir);
    Sprite* sprite = Sprite::create("pic.png");
    EXPECT_EQ(sprite->getContentSize(), Size(6, 4));
    // The cache key is the name as it was passed in, not the full path of the file.
    EXPECT_EQ(sprite->getTexture(), TextureCache::getInstance()->getTextureForKey("pic.png"));
    fs::remove_all(dir);
}

// Where the quad of a frame lands for a node placement, in design units.
TEST_F(SpriteTest, QuadFollowsPlacementTrimOffsetAndFlip) {
    Texture2D* texture = halvesTexture();
    // A 2x1 trimmed part of a 10x6 picture, 1 right of and 2 above the centre.
    SpriteFrame* trimmed = SpriteFrame::create(texture, Rect(0, 0, 2, 1), false, Vec2(1, 2), Size(10, 6));
    // Each target is the picture's origin plus the scaled quad offset. Centred: the origin is (50
    // - 5, 50 - 3) = (45, 47), and adding (5, 4.5) gives (50, 51.5). Scaled: (5 * 2, 4.5 * 3) =
    // (10, 13.5), with size (2 * 2, 1 * 3). Negative scale: the quad spans x 5 to 7, which
    // mirrored about x = 10 becomes 3 to 5, so the target keeps a positive width.
    const struct {
        const char* name;
        Vec2 position;
        Vec2 anchor;
        float scaleX, scaleY;
        bool flip;
        Rect target;
        bool flipX;
    } cases[] = {
        // Untrimmed origin of the quad inside the picture: ((10 - 2) / 2 + 1, (6 - 1) / 2 + 2) = (5, 4.5).
        {"at origin", Vec2(0, 0), Vec2(0, 0), 1, 1, false, Rect(5, 4.5f, 2, 1), false},
        {"centred anchor", Vec2(50, 50), Vec2(0.5f, 0.5f), 1, 1, false, Rect(50, 51.5f, 2, 1), false},
        {"scaled", Vec2(0, 0), Vec2(0, 0), 2, 3, false, Rect(10, 13.5f, 4, 3), false},
        // A flip mirrors the offset: (8 / 2 - 1) = 3.
        {"flipped", Vec2(0, 0), Vec2(0, 0), 1, 1, true, Rect(3, 4.5f, 2, 1), true},
        // A negative x scale mirrors too and becomes a flip of the source.
        {"negative scale", Vec2(10, 0), Vec2(0, 0), -1, 1, false, Rect(3, 4.5f, 2, 1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sprite for each case keeps flip and scale from leaking into the next one; the
        // frame is shared.
        Sprite* sprite = Sprite::createWithSpriteFrame(trimmed);
        sprite->setPosition(c.position);
        sprite->setAnchorPoint(c.anchor);
        sprite->setScale(c.scaleX, c.scaleY);
        sprite->setFlippedX(c.flip);
        const DrawCommand command = onlyCommand(*sprite);
        EXPECT_EQ(command.target, c.target);
        EXPECT_EQ(command.flipX, c.flipX);
        // The source rectangle is the same in the mirrored cases too: mirroring is carried by
        // flipX alone, never by a negative width.
        EXPECT_EQ(command.source, Rect(0, 0, 2, 1));
        EXPECT_EQ(command.texture, texture);
        EXPECT_EQ(command.textureVersion, texture->getVersion());
    }
}

TEST_F(SpriteTest, OpacityColourAndBlendGoIntoTheCommand) {
    Sprite* sprite = Sprite::createWithTexture(halvesTexture());
    sprite->setOpacity(128);
    sprite->setColor(Color3B{10, 20, 30});
    // The colour supplies r, g and b and the opacity becomes alpha. The extra parentheses keep the
    // macro from splitting the braced list at its commas.
    EXPECT_EQ(onlyCommand(*sprite).color, (Color4B{10, 20, 30, 128}));
    EXPECT_EQ(onlyCommand(*sprite).blend, BlendMode::Normal);

    sprite->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(sprite->getBlendMode(), BlendMode::Additive);
    EXPECT_EQ(onlyCommand(*sprite).blend, BlendMode::Additive);
    // Blend functions and blend modes are two views of one setting. This factor pair reads back as
    // Normal, and below, setting the mode changes what getBlendFunc returns.
    sprite->setBlendFunc(BlendFunc{BlendFunc::Factor::One, BlendFunc::Factor::OneMinusSrcAlpha});
    EXPECT_EQ(sprite->getBlendMode(), BlendMode::Normal);
    sprite->setBlendMode(BlendMode::Additive);
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ADDITIVE);

    sprite->setOpacity(0);
    EXPECT_TRUE(rovix::test::drawTree(*sprite).empty()) << "a fully transparent sprite draws nothing";
}

TEST_F(SpriteTest, DrawsFlippedAdditiveAndFadedPixels) {
    // With frame and design size both 4x2, one design unit is one pixel and each texel lands on
    // exactly one pixel, so colours can be compared exactly.
    OffscreenView view(4, 2);
    view.setDesignResolutionSize(4, 2);
    // An opaque green background shares no channel with red or blue, so what blending adds to it
    // or leaves of it shows up directly.
    const DrawCommand background = rovix::test::backgroundCommand(Size(4, 2), Color4B{0, 255, 0, 255});
    Sprite* sprite = Sprite::createWithTexture(halvesTexture());
    // With the anchor in the corner the sprite covers the view exactly; the default centre would
    // push part of it outside.
    sprite->setAnchorPoint(Vec2(0, 0));

    ASSERT_TRUE(view.render(rovix::test::drawTree(*sprite, &background)));
    EXPECT_EQ(view.readPixel(0, 0), kRed);
    EXPECT_EQ(view.readPixel(3, 1), kBlue);

    sprite->setFlippedX(true);
    ASSERT_TRUE(view.render(rovix::test::drawTree(*sprite, &background)));
    EXPECT_EQ(view.readPixel(0, 0), kBlue);
    EXPECT_EQ(view.readPixel(3, 1), kRed);

    // The sprite is still flipped, so blue is on the left. Adding green gives (0, 255, 255) there
    // and (255, 255, 0) on the right.
    sprite->setBlendMode(BlendMode::Additive);
    ASSERT_TRUE(view.render(rovix::test::drawTree(*sprite, &background)));
    EXPECT_EQ(view.readPixel(0, 0), (Color4B{0, 255, 255, 255}));
    EXPECT_EQ(view.readPixel(3, 0), (Color4B{255, 255, 0, 255}));

    sprite->setBlendMode(BlendMode::Normal);
    // Column 3 is red because of the flip. At alpha 128 it gives red 128 and leaves green at 255 *
    // (255 - 128) / 255 = 127; the tolerance of 2 allows for rounding in the renderer.
    sprite->setOpacity(128);
    ASSERT_TRUE(view.render(rovix::test::drawTree(*sprite, &background)));
    EXPECT_TRUE(rovix::test::near(view.readPixel(3, 0), Color4B{128, 127, 0, 255}, 2))
        << view.readPixel(3, 0);
}

TEST_F(SpriteTest, TextureRectShowsPartOfTheTexture) {
    Sprite* sprite = Sprite::createWithTexture(halvesTexture());
    // Selects the blue half. The content size must follow the rectangle, otherwise the part would
    // be stretched over the full 4x2 area.
    sprite->setTextureRect(Rect(2, 0, 2, 2));
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
    EXPECT_EQ(onlyCommand(*sprite).source, Rect(2, 0, 2, 2));
}
