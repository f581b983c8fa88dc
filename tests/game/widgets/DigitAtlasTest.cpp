/*
 * Builds digit atlases from text and checks the row of glyph sprites they lay out, using a
 * generated sprite sheet whose digits all differ in width. The fixture writes that sheet and loads
 * it into the sprite frame cache, then reads a row back as frame names while checking that the
 * glyphs stand edge to edge. The km tests compare names and sizes for several texts and for a
 * changed text. The clock test also steps frames to follow the separate blinking colon, which lies
 * outside the row.
 */
#include "widgets/BatteryTimeAtlas.h"
#include "widgets/KmAtlas.h"
#include "widgets/TimeAtlas.h"

#include "EngineFixture.h"
#include "TestResources.h"

#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;
using engine::Sprite;
using engine::SpriteFrameCache;

namespace {

// Glyphs of different widths, so that each place in a row depends on the glyphs before it: digit n of a
// family is 10 + n wide; the small comma 5, the km sign 17; the clock colons 3.
class DigitAtlasTest : public rovix::test::EngineFixture {
protected:
    // Digit heights differ from the comma's 9 and the km sign's 12, so an atlas's height tells
    // which glyph it was taken from.
    static constexpr int kSmallHeight = 21;
    static constexpr int kTimeHeight = 40;

    // The order matters: the sheet must be added before the cache reads it, and the resource root
    // must point at the generated files before "digits.plist" is looked up by its bare name.
    void SetUp() override {
        EngineFixture::SetUp();
        std::vector<rovix::test::TestResources::Frame> frames = {{"dot.png", 4, 4},
                                                                 {"num_small_comma.png", 5, 9},
                                                                 {"num_small_km.png", 17, 12},
                                                                 {"num_time_sec.png", 3, 20},
                                                                 {"num_countdown_sec.png", 3, 10}};
        for (int digit = 0; digit < 10; ++digit) {
            const std::string n = std::to_string(digit);
            frames.push_back({"num_small_" + n + ".png", 10 + digit, kSmallHeight});
            frames.push_back({"num_time_" + n + ".png", 10 + digit, kTimeHeight});
            frames.push_back({"num_countdown_" + n + ".png", 10 + digit, 24});
        }
        resources.addSheet("digits.plist", frames, "digits.png");
        engine::FileUtils::getInstance()->setResourceRoot(resources.root());
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("digits.plist");
    }

    // The frame names of the row's glyphs, each checked to stand right after the one before it.
    static std::vector<std::string> glyphRow(const DigitAtlas* atlas) {
        std::vector<std::string> names;
        // Running sum of the widths so far, which is where the next glyph's left edge must be. For
        // "80" the glyphs stand at 0 and 18, and the sum ends at 28.
        float x = 0;
        for (Node* child : atlas->getGlyphContainer()->getChildren()) {
            auto* glyph = dynamic_cast<Sprite*>(child);
            EXPECT_FLOAT_EQ(glyph->getPositionX(), x) << "glyph " << names.size();
            EXPECT_FLOAT_EQ(glyph->getPositionY(), 0);
            EXPECT_EQ(glyph->getAnchorPoint(), engine::Vec2(0, 0));
            x += glyph->getContentSize().width;
            names.push_back(frameName(glyph));
        }
        return names;
    }
    // Finds the name by comparing frame pointers, so it relies on the sprite holding the same
    // frame object that the cache returns. A frame from elsewhere gives "?", which fails the
    // caller's comparison with the expected names.
    static std::string frameName(const Sprite* sprite) {
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        for (const std::string& name : cache->getSpriteFrameNamesFromFile("digits.plist"))
            if (cache->getSpriteFrameByName(name) == sprite->getSpriteFrame())
                return name;
        return "?";
    }

    rovix::test::TestResources resources;
};

TEST_F(DigitAtlasTest, KmAtlasDrawsEachCharacterWithItsGlyph) {
    struct Case {
        const char* text;
        std::vector<std::string> glyphs;
        float width;
        float height;
    };
    // Besides digits, '.' maps to the comma glyph, 'k' to the km sign and '-' to the zero digit.
    // The first text is 11 + 12 + 5 + 13 + 14 + 17 = 72 wide. In ".9" the height is the comma's 9
    // although the digit after it is 21 high.
    const Case cases[] = {
        {"12.34k",
         {"num_small_1.png", "num_small_2.png", "num_small_comma.png", "num_small_3.png", "num_small_4.png",
          "num_small_km.png"},
         11 + 12 + 5 + 13 + 14 + 17,
         kSmallHeight},
        {"", {}, 0, 0},
        {".9", {"num_small_comma.png", "num_small_9.png"}, 5 + 19, 9}, // the first glyph gives the height
        {"7-", {"num_small_7.png", "num_small_0.png"}, 17 + 10, kSmallHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KmAtlas* atlas = KmAtlas::allocObject(c.text);
        EXPECT_EQ(glyphRow(atlas), c.glyphs);
        EXPECT_EQ(atlas->getContentSize(), engine::Size(c.width, c.height));
        EXPECT_EQ(atlas->getGlyphContainer()->getContentSize(), atlas->getContentSize());
        EXPECT_EQ(atlas->getAnchorPoint(), engine::Vec2(0, 0));
    }
}

// The new text is shorter than the old one, so a glyph left over from "100" would show up as an
// extra name or as a width other than 28. The empty text must also bring the size back to zero,
// not just remove the glyphs.
TEST_F(DigitAtlasTest, KmAtlasReplacesItsGlyphsWhenTheTextChanges) {
    KmAtlas* atlas = KmAtlas::allocObject("100");
    atlas->setString("80");
    EXPECT_EQ(glyphRow(atlas), (std::vector<std::string>{"num_small_8.png", "num_small_0.png"}));
    EXPECT_EQ(atlas->getContentSize(), engine::Size(18 + 10, kSmallHeight));
    EXPECT_EQ(atlas->getString(), "80");
    atlas->setString("");
    EXPECT_EQ(atlas->getGlyphContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(atlas->getContentSize(), engine::Size(0, 0));
}

TEST_F(DigitAtlasTest, ClockAtlasesKeepTheColonsPlaceHiddenAndBlinkTheirOwnColon) {
    struct Case {
        const char* name;
        ClockAtlas* atlas;
        const char* prefix;
        engine::Vec2 colonAt;
    };
    const Case cases[] = {
        {"TimeAtlas", TimeAtlas::allocObject("09:41"), "num_time_", {116, 6}},
        {"BatteryTimeAtlas", BatteryTimeAtlas::allocObject("09:41"), "num_countdown_", {59, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = c.prefix;
        scene->addChild(c.atlas);
        EXPECT_EQ(glyphRow(c.atlas), (std::vector<std::string>{p + "0.png", p + "9.png", p + "sec.png",
                                                               p + "4.png", p + "1.png"}));
        // In "09:41" the colon is glyph 2. It is hidden but still takes up its 3 units, so the
        // digits after it start at 32 and the row is 57 wide.
        const std::vector<Node*>& glyphs = c.atlas->getGlyphContainer()->getChildren();
        for (size_t i = 0; i < glyphs.size(); ++i)
            EXPECT_EQ(glyphs[i]->isVisible(), i != 2) << "glyph " << i;
        EXPECT_FLOAT_EQ(c.atlas->getContentSize().width, 10 + 19 + 3 + 14 + 11);

        // This is a second colon sprite, and the one that blinks. Its expected position is in the
        // atlas's own coordinates, because the atlas is its parent.
        Sprite* colon = c.atlas->getColon();
        ASSERT_NE(colon, nullptr);
        EXPECT_EQ(colon->getParent(), c.atlas); // beside the row, not in it
        EXPECT_EQ(frameName(colon), p + "sec.png");
        EXPECT_EQ(colon->getPosition(), c.colonAt);
    }
    // Hidden in the first half of every second, shown in the second half, also after a new text.
    for (int second = 0; second < 3; ++second) {
        SCOPED_TRACE(second);
        if (second == 1)
            for (const Case& c : cases)
                c.atlas->setString("10:00");
        // One pass steps 15 + 30 + 15 = 60 frames and samples after frames 15 and 45, the middle
        // of each half, well away from the moments of switching. The last 15 frames bring the next
        // pass to the start of its own second.
        stepFrames(15);
        for (const Case& c : cases)
            EXPECT_FALSE(c.atlas->getColon()->isVisible()) << c.name;
        stepFrames(30);
        for (const Case& c : cases)
            EXPECT_TRUE(c.atlas->getColon()->isVisible()) << c.name;
        stepFrames(15);
    }
}

} // namespace
