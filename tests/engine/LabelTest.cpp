/*
 * Drives Label through its public calls and checks what comes out at three levels: the content
 * size, the pixels of the label's texture, and the draw commands that drawTree collects. Labels
 * mostly come from make(), which fixes the Latin font at 24 pt, so sizes and pixels can be
 * compared between labels of one test. The fallback font list is static state shared by all
 * labels, so the fixture empties it before and after each test. Two tests draw reference images
 * with SDL_ttf directly and compare them with the label's texture by alpha.
 */
#include "engine/Label.h"

#include "RenderTestUtil.h"
#include "engine/sdl/OffscreenView.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

const std::string kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class LabelTest : public rovix::test::EngineTest {
protected:
    // GTEST_SKIP returns from SetUp, so the test body does not run when a font is absent, but
    // TearDown still does. It must therefore work even when no label was made.
    void SetUp() override {
        for (const std::string& font : {kLatinFont, kCjkFont})
            if (!std::filesystem::exists(font))
                GTEST_SKIP() << font << " is not installed (scripts/setup installs it)";
        Label::setFallbackFonts({});
    }
    void TearDown() override {
        Label::setFallbackFonts({});
        Label::closeFonts();
        EngineTest::TearDown();
    }
    static Label* make(const std::string& text, const Size& dimensions = Size(),
                       TextHAlignment h = TextHAlignment::LEFT, TextVAlignment v = TextVAlignment::TOP) {
        return Label::createWithTTF(text, kLatinFont, 24, dimensions, h, v);
    }
};

// Columns of the label's texture that hold any covered pixel.
std::vector<bool> inkedColumns(const Label& label) {
    // A label without a texture gives an empty vector, which anyInk() reports as no ink. Any alpha
    // above 0 counts, so antialiased edges are ink too.
    std::vector<bool> columns;
    if (!label.getTexture())
        return columns;
    SDL_Surface* pixels = label.getTexture()->getSurface();
    columns.assign(static_cast<size_t>(pixels->w), false);
    for (int y = 0; y < pixels->h; ++y)
        for (int x = 0; x < pixels->w; ++x)
            if (rovix::test::pixelAt(pixels, x, y).a > 0)
                columns[static_cast<size_t>(x)] = true;
    return columns;
}

// Checks the half-open range [from, to), cut off at the last column. A range that starts past the
// end holds no ink.
bool anyInk(const std::vector<bool>& columns, size_t from, size_t to) {
    for (size_t x = from; x < std::min(to, columns.size()); ++x)
        if (columns[x])
            return true;
    return false;
}

} // namespace

TEST_F(LabelTest, EachCharacterUsesTheFirstFontThatHasIt) {
    Label* latin = make("AB");
    const float latinWidth = latin->getContentSize().width;
    ASSERT_GT(latinWidth, 0);

    // Without a fallback the CJK characters draw as nothing.
    Label* alone = make("AB中文");
    // Equal sizes show that an unknown character adds no width, so not even a placeholder box is
    // drawn.
    EXPECT_EQ(alone->getContentSize(), latin->getContentSize());

    Label::setFallbackFonts({kCjkFont});
    Label* mixed = make("AB中文");
    // A CJK glyph is about as wide as the font size, so one alone would add roughly 24 and fall
    // short of 30; both have to be there.
    EXPECT_GT(mixed->getContentSize().width, latinWidth + 30) << "two CJK glyphs of a 24 pt font were added";
    const std::vector<bool> ink = inkedColumns(*mixed);
    const size_t split = static_cast<size_t>(latinWidth);
    EXPECT_TRUE(anyInk(ink, 0, split)) << "the Latin part draws";
    // Starting two columns past the Latin width keeps an edge of the B that spills over from
    // passing as CJK ink.
    EXPECT_TRUE(anyInk(ink, split + 2, ink.size())) << "the CJK part draws";
}

TEST_F(LabelTest, CharactersNoFontHasAndInvalidUtf8DrawNothing) {
    Label::setFallbackFonts({kCjkFont, "/no/such/fallback.ttf"});
    const Size plain = make("AB")->getContentSize();
    // Each text is "AB" with something undrawable added, so its size must equal that of "AB". The
    // B stands in a literal of its own because a hex escape takes every hex digit that follows:
    // "\xBDB" would be read as one escape.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"private use plane 16", "A\xF4\x8F\xBF\xBD"
                                 "B"},
        {"stray continuation and bad lead bytes", "A\x80\xFF\xFE"
                                                  "B"},
        {"truncated sequence", "A\xE4\xB8"
                               "B"},
        {"overlong encoding", "A\xC0\xAF"
                              "B"},
        {"surrogate", "A\xED\xA0\x80"
                      "B"},
        {"text ends inside a sequence", "AB\xF0\x9F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(make(c.text)->getContentSize(), plain);
    }
    // With no drawable character at all there is neither a texture nor a draw command, rather than
    // an empty image.
    Label* nothing = make("\xF4\x8F\xBF\xBD");
    EXPECT_EQ(nothing->getTexture(), nullptr);
    EXPECT_TRUE(rovix::test::drawTree(*nothing).empty());
}

TEST_F(LabelTest, AMissingFontGivesAnEmptyLabelAndOneLogLine) {
    testing::internal::CaptureStderr();
    Label* label = Label::createWithTTF("score", "Fonts/Missing.ttf", 20, Size(100, 30));
    // The capture ends before setString() below, so the single line counted is the one from
    // creating the label.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Fonts/Missing.ttf"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(100, 30)) << "the layout keeps its box";
    label->setString("still nothing");
    EXPECT_TRUE(rovix::test::drawTree(*label).empty());
}

TEST_F(LabelTest, ShadowIsTheTextDrawnAgainAtItsOffset) {
    Label* label = make("H");
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(10, 10);
    label->setTextColor(Color4B{255, 255, 255, 255});
    label->enableShadow(Color4B{0, 0, 0, 200}, Size(3, -4));
    const DrawList list = rovix::test::drawTree(*label);
    // The shadow has to come first in the list so that the text is painted over it. Design y
    // points up, so the offset (3, -4) moves the origin from (10, 10) to (13, 6), which is right
    // and down.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].color, (Color4B{0, 0, 0, 200}));
    EXPECT_EQ(list[0].target.origin, Vec2(13, 6));
    EXPECT_EQ(list[1].target.origin, Vec2(10, 10));
    EXPECT_EQ(list[0].texture, list[1].texture);

    // On screen: below-right of the glyph's stem is shadow, the stem itself stays white.
    const Size size = label->getContentSize();
    const int width = static_cast<int>(size.width) + 30, height = static_cast<int>(size.height) + 30;
    OffscreenView view(width, height);
    // View and design have the same size, so one design unit is one pixel and texture pixels can
    // be looked up on screen directly.
    view.setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height));
    const DrawCommand background = rovix::test::backgroundCommand(
        Size(static_cast<float>(width), static_cast<float>(height)), Color4B{128, 128, 128, 255});
    ASSERT_TRUE(view.render(rovix::test::drawTree(*label, &background)));
    SDL_Surface* glyph = label->getTexture()->getSurface();
    int found = 0;
    for (int y = 0; y < glyph->h && !found; ++y) {
        for (int x = 0; x < glyph->w; ++x) {
            // An opaque glyph pixel whose shadow spot is not covered by the glyph itself.
            if (rovix::test::pixelAt(glyph, x, y).a == 255 && x + 3 < glyph->w && y + 4 < glyph->h &&
                rovix::test::pixelAt(glyph, x + 3, y + 4).a == 0) {
                // Screen rows count down from the top, while the label sits 10 units above the
                // bottom. The view is 30 taller than the label, so the texture's top row lands on
                // screen row 30 - 10 = 20, and row y on 20 + y.
                const int sx = 10 + x, sy = height - 10 - static_cast<int>(size.height) + y;
                EXPECT_EQ(view.readPixel(sx, sy), (Color4B{255, 255, 255, 255}));
                const Color4B shadow = view.readPixel(sx + 3, sy + 4);
                // Black at alpha 200 over the grey 128 leaves about 128 * 55 / 255 = 28, well
                // under 60, while bare background would still read 128.
                EXPECT_LT(shadow.r, 60) << shadow;
                found = 1;
                break;
            }
        }
    }
    // Without this the test would pass without comparing a pixel if no glyph pixel met the
    // condition.
    EXPECT_TRUE(found);
    label->disableShadow();
    EXPECT_EQ(rovix::test::drawTree(*label).size(), 1u);
}

TEST_F(LabelTest, LinesBreakAtNewlinesAndToFitAWidth) {
    const float lineHeight = make("A")->getContentSize().height;
    EXPECT_EQ(make("A\nB")->getContentSize().height, 2 * lineHeight);
    // "\r\n" counts as one break, and the newline at the end opens a third, empty line.
    EXPECT_EQ(make("A\r\nB\n")->getContentSize().height, 3 * lineHeight);
    // Shows that the text is wider than 100 when unwrapped, so the box of 100 below really forces
    // a break.
    EXPECT_GT(make("one two three four")->getContentSize().width, 100);

    Label* wrapped = make("one two three four", Size(100, 0));
    EXPECT_EQ(wrapped->getContentSize().width, 100);
    EXPECT_GE(wrapped->getContentSize().height, 2 * lineHeight);
    // A word longer than the width breaks inside itself rather than running out of the box.
    Label* longWord = make("WWWWWWWWWWWWWWWW", Size(60, 0));
    EXPECT_GE(longWord->getContentSize().height, 3 * lineHeight);
}

TEST_F(LabelTest, RightToLeftTextIsDrawnInTheOrderItIsRead) {
    // Each case: the text as stored, and the same glyphs in the order they appear on screen, left to right.
    const struct {
        // The visual string is already reordered, so SDL_ttf can draw it left to right as the
        // reference. In the number case "12" moves to the left of the Hebrew word but keeps its
        // own digit order.
        const char* logical;
        const char* visual;
    } cases[] = {
        {"\u05D5\u05E9", "\u05E9\u05D5"},         // a Hebrew word
        {"A \u05D5\u05E9 B", "A \u05E9\u05D5 B"}, // inside a left-to-right sentence
        {"\u05D5\u05E9 12", "12 \u05E9\u05D5"},   // a Hebrew sentence ending in a number
        {"AB 12", "AB 12"},                       // left-to-right text is left alone
    };
    make("A"); // the labels' font library first, so that this test's own use of it does not end it
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(kLatinFont.c_str(), 24);
    ASSERT_NE(font, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logical);
        SDL_Surface* expected = TTF_RenderUTF8_Blended(font, c.visual, SDL_Color{255, 255, 255, 255});
        ASSERT_NE(expected, nullptr);
        SDL_Surface* drawn = make(c.logical)->getTexture()->getSurface();
        // The widths must match before the loop, which reads both surfaces up to drawn->w. Heights
        // may differ, so only the rows both have are compared.
        ASSERT_EQ(drawn->w, expected->w);
        int differing = 0;
        for (int y = 0; y < std::min(drawn->h, expected->h); ++y)
            for (int x = 0; x < drawn->w; ++x)
                if (rovix::test::pixelAt(drawn, x, y).a != rovix::test::pixelAt(expected, x, y).a)
                    ++differing;
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(expected);
    }
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST_F(LabelTest, DevanagariVowelSignsAreShaped) {
    const std::string devanagariFont = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
    if (!std::filesystem::exists(devanagariFont))
        GTEST_SKIP() << devanagariFont << " is not installed (scripts/setup installs it)";
    const char* text =
        "\u0915\u093F \u0939\u093F"; // two syllables whose vowel sign is drawn before the consonant
    SDL_Surface* drawn = Label::createWithTTF(text, devanagariFont, 24)->getTexture()->getSurface();

    ASSERT_EQ(TTF_Init(), 0); // after the label, so that this test's own use of the library does not end it
    TTF_Font* font = TTF_OpenFont(devanagariFont.c_str(), 24);
    ASSERT_NE(font, nullptr);
    // Drawn before the script is set on the same font, to give a reference without shaping. If its
    // width equalled the shaped one, the comparison with the label would prove nothing about
    // shaping.
    SDL_Surface* unshaped = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    TTF_SetFontScriptName(font, "Deva");
    SDL_Surface* shaped = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    ASSERT_TRUE(unshaped && shaped);
    EXPECT_NE(unshaped->w, shaped->w) << "shaping joins the vowel signs to their consonants";
    ASSERT_EQ(drawn->w, shaped->w);
    int differing = 0;
    for (int y = 0; y < std::min(drawn->h, shaped->h); ++y)
        for (int x = 0; x < drawn->w; ++x)
            if (rovix::test::pixelAt(drawn, x, y).a != rovix::test::pixelAt(shaped, x, y).a)
                ++differing;
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(unshaped);
    SDL_FreeSurface(shaped);
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST_F(LabelTest, TextIsAlignedInsideFixedDimensions) {
    // The ink flags refer to strips 40 pixels deep along each edge of the 200 x 120 box. A single
    // "i" is small enough to stay clear of all four when centred, so that case expects no ink in
    // any of them.
    const struct {
        const char* name;
        TextHAlignment h;
        TextVAlignment v;
        bool inkLeft, inkRight, inkTop, inkBottom;
    } cases[] = {
        {"left top", TextHAlignment::LEFT, TextVAlignment::TOP, true, false, true, false},
        {"right bottom", TextHAlignment::RIGHT, TextVAlignment::BOTTOM, false, true, false, true},
        {"centre", TextHAlignment::CENTER, TextVAlignment::CENTER, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = make("i", Size(200, 120), c.h, c.v);
        EXPECT_EQ(label->getContentSize(), Size(200, 120));
        SDL_Surface* pixels = label->getTexture()->getSurface();
        auto inked = [&](int x0, int x1, int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (rovix::test::pixelAt(pixels, x, y).a > 0)
                        return true;
            return false;
        };
        EXPECT_EQ(inked(0, 40, 0, 120), c.inkLeft);
        EXPECT_EQ(inked(160, 200, 0, 120), c.inkRight);
        EXPECT_EQ(inked(0, 200, 0, 40), c.inkTop);
        EXPECT_EQ(inked(0, 200, 80, 120), c.inkBottom);
    }
}

TEST_F(LabelTest, OnlyTextAndLayoutChangesRedrawTheTexture) {
    Label* label = make("12");
    // The version tells whether the texture was redrawn. Setting the same string or changing a
    // colour must leave it alone, because colour is applied by the draw command.
    const uint64_t version = label->getTexture()->getVersion();
    label->setString("12");
    label->setTextColor(Color4B{255, 0, 0, 255});
    label->setColor(Color3B{0, 255, 255});
    EXPECT_EQ(label->getTexture()->getVersion(), version);
    label->setString("13");
    EXPECT_NE(label->getTexture()->getVersion(), version);
    label->setOpacity(128);
    label->setTextColor(Color4B{200, 100, 50, 255});
    label->setColor(Color3B{255, 128, 255});
    // Text colour and node colour multiply per channel: green is 100 * 128 / 255 = 50, while red
    // and blue are multiplied by 255 / 255 and stay 200 and 50. The opacity of 128 becomes the
    // alpha.
    EXPECT_EQ(rovix::test::drawTree(*label).at(0).color, (Color4B{200, 50, 50, 128}));
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    // This label has no fixed dimensions, so empty text shrinks it to nothing, unlike the label
    // with a missing font, which keeps the box it was given.
    EXPECT_EQ(label->getContentSize(), Size());
}
