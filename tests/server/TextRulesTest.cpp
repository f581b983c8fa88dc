/*
 * Checks the text rules with hand-made byte strings: isValidUtf8 answers yes or no, while
 * nameProblem returns a reason that is empty when the name is acceptable. The name tests depend on
 * both length in characters and content.
 */
#include "TextRules.h"

#include <gtest/gtest.h>

namespace rovix::server {
namespace {

TEST(TextRulesTest, Utf8Validity) {
    const struct {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"ASCII", "Ann", true},
        {"two, three and four bytes", "\xc3\xa9\xed\x95\x9c\xf0\x9f\x9a\x97", true},
        {"largest code point", "\xf4\x8f\xbf\xbf", true},
        {"empty", "", true},
        {"lone continuation byte", "\x80", false},
        {"truncated sequence", "\xe2\x82", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three-byte", "\xe0\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false},
        {"invalid lead byte", "\xff", false},
    };
    // The rejected cases sit just past a rule: e0 80 af would decode to U+002F, which fits in one
    // byte, and f4 90 80 80 to U+110000, one above the largest code point f4 8f bf bf.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidUtf8(c.text), c.valid);
    }
}

TEST(TextRulesTest, NamesCountCharactersNotBytes) {
    std::string korean;
    for (int i = 0; i < 64; ++i)
        korean += "\xed\x95\x9c"; // 한
    // 64 characters of three bytes make 192 bytes and still pass; one more ASCII letter makes 65
    // characters and is refused.
    EXPECT_EQ(nameProblem(korean), "");
    EXPECT_EQ(nameProblem(std::string(64, 'a')), "");
    EXPECT_NE(nameProblem(korean + "a"), "");
    EXPECT_NE(nameProblem(std::string(65, 'a')), "");
}

TEST(TextRulesTest, NamesRefuseControlCharactersAndBrokenUtf8) {
    // The length 3 keeps the NUL inside the string, where a plain literal would end at "a". The
    // bytes c2 85 are valid UTF-8 for the control character U+0085, so a check of ASCII controls
    // alone would miss it.
    for (const std::string& name : {std::string("a\nb"), std::string("a\0b", 3), std::string("\x7f"),
                                    std::string("\xc2\x85"), std::string("Ann\xc3")}) {
        SCOPED_TRACE(name);
        EXPECT_NE(nameProblem(name), "");
    }
}

} // namespace
} // namespace rovix::server
