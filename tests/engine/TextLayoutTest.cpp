#include "engine/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::TextLayout;

// A chain of two fonts without a font library: font 0 has every character but '#', 10 units wide; font 1
// has the CJK characters, 20 units wide.
std::optional<TextLayout::Metrics> measure(char32_t cp) {
    // An empty result means that no font can draw the character. This must come first, since the
    // last line accepts everything else below the CJK range.
    if (cp == '#')
        return std::nullopt;
    // Hebrew, Devanagari and Thai lie below this bound and use font 0. Everything above it counts
    // as font 1, including the emoji used further down.
    if (cp >= 0x2E80)
        return TextLayout::Metrics{1, 20};
    return TextLayout::Metrics{0, 10};
}

// Joins the runs in the order the layout returns them, so the string shows what is seen from left
// to right, not the reading order.
std::string utf8Of(const TextLayout::Line& line) {
    std::string text;
    for (const auto& run : TextLayout::runsOf(line))
        text += run.utf8;
    return text;
}

std::vector<std::string> linesOf(const std::string& text, int maxWidth) {
    const TextLayout layout(text, maxWidth, measure);
    std::vector<std::string> lines;
    for (const TextLayout::Line& line : layout.lines())
        lines.push_back(utf8Of(line));
    return lines;
}

// Named cases of a text laid out at a width (0: no width) and the lines it gives.
struct LinesCase {
    const char* name;
    std::string text;
    int maxWidth;
    std::vector<std::string> lines;
};

void expectLines(const std::vector<LinesCase>& cases) {
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesOf(c.text, c.maxWidth), c.lines);
    }
}

TEST(TextLayoutTest, LinesBreakToFitTheWidthAndAreInTheOrderTheyAreSeen) {
    expectLines({
        {"no width keeps a paragraph whole", "one two three", 0, {"one two three"}},
        {"a newline starts a line, also at the end", "a\nb\n", 0, {"a", "b", ""}},
        {"empty text is one empty line", "", 50, {""}},
        {"breaks between words and drops the space", "one two three", 70, {"one two", "three"}},
        {"spaces past the width do not start a line", "ab    cd", 30, {"ab", "cd"}},
        {"trailing spaces go", "ab   ", 100, {"ab"}},
        {"a word too long for a line breaks inside", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"CJK breaks beside any character",
         "\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8",
         60,
         {"\u65E5\u672C\u8A9E", "\u30C6\u30AD\u30B9", "\u30C8"}},
        {"a word wraps after CJK", "\u65E5\u672C ab", 50, {"\u65E5\u672C", "ab"}},
        // Right-to-left text is laid out in the order it is seen.
        {"a Hebrew word", "\u05D0\u05D1\u05D2", 0, {"\u05D2\u05D1\u05D0"}},
        {"inside a left-to-right sentence", "A \u05D0\u05D1 B", 0, {"A \u05D1\u05D0 B"}},
        {"a Hebrew sentence ending in a number", "\u05D0\u05D1 12", 0, {"12 \u05D1\u05D0"}},
        {"brackets are mirrored", "\u05D0(\u05D1)", 0, {"(\u05D1)\u05D0"}},
        // Broken in reading order first: the first line holds the first word.
        {"each wrapped line on its own", "\u05D0\u05D1 \u05D2\u05D3", 20, {"\u05D1\u05D0", "\u05D3\u05D2"}},
        // The second line starts with a number and then Latin: it still reads right to left.
        {"a wrapped line keeps its paragraph's direction",
         "\u05D0\u05D1\u05D2 12 ab",
         50,
         {"\u05D2\u05D1\u05D0", "ab 12"}},
    });
}

TEST(TextLayoutTest, InvalidBytesAndCharactersNoFontHasAreLeftOut) {
    expectLines({
        {"no font has it", "a#b", 0, {"ab"}},
        {"a byte that never starts a character",
         "a\xFF"
         "b\x80"
         "c",
         0,
         {"abc"}},
        {"a sequence cut short by a plain character",
         "a\xC3(b\xE2\x82"
         "c",
         0,
         {"a(bc"}},
        {"a sequence cut short by the end", "ab\xF0\x9F\x98", 0, {"ab"}},
        {"an overlong form",
         "a\xC0\xAF"
         "b\xE0\x80\xAF",
         0,
         {"ab"}},
        {"a surrogate",
         "a\xED\xA0\x80"
         "b",
         0,
         {"ab"}},
        {"past the last code point",
         "a\xF4\x90\x80\x80"
         "b",
         0,
         {"ab"}},
        {"valid characters of every length stay", "a\u00E9\u20AC\U0001F600", 0, {"a\u00E9\u20AC\U0001F600"}},
    });
}

TEST(TextLayoutTest, RunsChangeWithTheFontAndTheShapingScript) {
    // Latin, CJK (font 1), Devanagari, a space and a digit (which join the run they are in), then Thai.
    const TextLayout layout("ab\u65E5\u0915\u093F 1\u0E01", 0, measure);
    ASSERT_EQ(layout.lines().size(), 1u);
    const std::vector<TextLayout::Run> runs = TextLayout::runsOf(layout.lines()[0]);
    // This has to stop the test on a mismatch, because the loop below indexes the four expected
    // rows by the number of runs.
    ASSERT_EQ(runs.size(), 4u);
    // The third run holds four code points, two Devanagari plus the space and the digit, so its
    // advance is 4 * 10 = 40. Latin and CJK both carry "Zzzz", so it is the font that separates
    // the first two runs.
    const struct {
        std::string utf8;
        size_t font;
        int advance;
        std::string script;
    } expected[] = {
        {"ab", 0, 20, "Zzzz"},
        {"\u65E5", 1, 20, "Zzzz"},
        {"\u0915\u093F 1", 0, 40, "Deva"},
        {"\u0E01", 0, 10, "Thai"},
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].utf8, expected[i].utf8);
        EXPECT_EQ(runs[i].font, expected[i].font);
        EXPECT_EQ(runs[i].advance, expected[i].advance);
        EXPECT_EQ(runs[i].script, expected[i].script);
    }
    EXPECT_TRUE(layout.usesFont(0));
    EXPECT_TRUE(layout.usesFont(1));
    EXPECT_FALSE(layout.usesFont(2));
    EXPECT_FALSE(TextLayout("abc", 0, measure).usesFont(1)) << "only fonts that draw a character count";
}

} // namespace
