/*
 * Checks the converters between UTF-8 and UTF-16. Well-formed texts must cross both ways
 * unchanged, while malformed UTF-8 and unpaired surrogates are tested one way each, because U+FFFD
 * replaces what was wrong and the original cannot be recovered. The tables are independent, and
 * each row is traced by name when it fails.
 */
#include "Utf16.h"

#include <gtest/gtest.h>

using rovix::android::utf16ToUtf8;
using rovix::android::utf8ToUtf16;

TEST(Utf16, WellFormedTextsCrossBothWaysUnchanged) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // The edge row takes the last and first characters around each change of length: 7F and 80,
    // 7FF and 800, FFFF and 10000, then the last one, 10FFFF.
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII", "com.rovix.sibling", u"com.rovix.sibling"},
        {"two-byte", "caf\xC3\xA9", u"caf\u00E9"},
        {"Korean (three-byte)", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", u"\uD55C\uAD6D\uC5B4"},
        {"emoji (four-byte, a surrogate pair)", "\xF0\x9F\x9A\x97", u"\U0001F697"},
        {"the edges of each length",
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         u"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
        {"an embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
    }
}

// Java's modified UTF-8 (a NUL as C0 80, an emoji as two encoded surrogates) is not the game's UTF-8:
// taking it for UTF-8 must not produce a different character.
TEST(Utf16, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // A cut sequence must not swallow what follows: after E2 82 the lead byte C3 still begins its
    // own character. F4 90 80 80 would spell 0x110000, one past the limit. The last literal is
    // split because its "a" would be read as another hex digit.
    const Case cases[] = {
        {"a lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"a sequence cut short by the end", "a\xE2\x82", u"a\uFFFD"},
        {"a sequence cut short by a new lead byte", "\xE2\x82\xC3\xA9", u"\uFFFD\u00E9"},
        {"an overlong NUL (modified UTF-8)", "\xC0\x80", u"\uFFFD"},
        {"an overlong slash", "\xE0\x80\xAF", u"\uFFFD"},
        {"an encoded surrogate pair (modified UTF-8 emoji)", "\xED\xA0\xBD\xED\xBA\x97", u"\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"a byte that never starts a sequence",
         "\xFF"
         "a",
         u"\uFFFDa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string utf8;
    };
    // In the last row only the first D83D is replaced; the second must still pair with DE97 to
    // give U+1F697.
    const Case cases[] = {
        {"a high surrogate at the end", u"a\xD83D", "a\xEF\xBF\xBD"},
        {"a high surrogate before a letter", u"\xD83Dz", "\xEF\xBF\xBDz"},
        {"a low surrogate alone", u"\xDE97", "\xEF\xBF\xBD"},
        {"two high surrogates, then a low one", u"\xD83D\xD83D\xDE97", "\xEF\xBF\xBD\xF0\x9F\x9A\x97"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
    }
}
