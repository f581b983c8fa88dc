/*
 * Checks which byte strings pass as UTF-8 and which player names are accepted. isValidUtf8 answers
 * yes or no, while nameProblem returns an empty string for a good name and a text otherwise, so
 * the tests compare with "" and leave the wording free. Limits are probed from both sides, with
 * the last accepted value next to the first refused one.
 */
#include "TextRules.h"

#include <gtest/gtest.h>

namespace rovix::server {
namespace {

TEST(TextRulesTest, Utf8Validity) {
    // C0 AF would decode to 2F, the slash, which must be written as one byte. F4 8F BF BF is
    // U+10FFFF and F4 90 80 80 the code point after it.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isValidUtf8(c.text), c.valid);
    }
}

TEST(TextRulesTest, NamesCountCharactersNotBytes) {
    // 64 characters of three bytes make 192 bytes and still pass; one more letter makes 65
    // characters and fails.
    std::string korean;
    for (int i = 0; i < 64; ++i)
        korean += "\xed\x95\x9c"; // 한
    EXPECT_EQ(nameProblem(korean), "");
    EXPECT_EQ(nameProblem(std::string(64, 'a')), "");
    EXPECT_NE(nameProblem(korean + "a"), "");
    EXPECT_NE(nameProblem(std::string(65, 'a')), "");
}

TEST(TextRulesTest, NamesRefuseControlAndFormatCharactersAndBrokenUtf8) {
    // The name with a NUL needs its length of 3, or the string would end at "a". Some literals are
    // split before "Ann" because a hex escape would take the A as another digit.
    for (const std::string& name :
         {std::string("a\nb"), std::string("a\0b", 3), std::string("\x7f"), std::string("\xc2\x85"),
          std::string("Ann\xc3"),
          // Text direction controls: U+202E, U+202A, U+2066, U+2069, U+200E, U+200F, U+061C.
          std::string("Ann\xe2\x80\xae"),
          std::string("\xe2\x80\xaa"
                      "Ann"),
          std::string("A\xe2\x81\xa6nn"), std::string("A\xe2\x81\xa9nn"), std::string("A\xe2\x80\x8enn"),
          std::string("A\xe2\x80\x8fnn"), std::string("A\xd8\x9cnn"),
          // Other invisible format characters: soft hyphen, zero width space, byte order mark, a tag.
          std::string("A\xc2\xadnn"), std::string("A\xe2\x80\x8bnn"),
          std::string("\xef\xbb\xbf"
                      "Ann"),
          std::string("Ann\xf3\xa0\x80\x81")}) {
        SCOPED_TRACE(name);
        EXPECT_NE(nameProblem(name), "");
    }
    // Their neighbours are letters and marks a name may hold: U+00AC, U+2010 (hyphen), U+2070, an emoji.
    for (const std::string& name : {std::string("A\xc2\xacnn"), std::string("A\xe2\x80\x90nn"),
                                    std::string("A\xe2\x81\xb0nn"), std::string("A\xf0\x9f\x9a\x97")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(nameProblem(name), "");
    }
}

} // namespace
} // namespace rovix::server
