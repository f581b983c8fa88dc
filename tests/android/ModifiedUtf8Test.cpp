/*
 * Checks the converters between standard UTF-8 and Java's modified UTF-8 on literal bytes.
 * Well-formed texts run both ways through one table, so each row is also a round trip. Malformed
 * texts have a table that runs only out of modified UTF-8, since a replacement character cannot
 * lead back to the bytes it stands for.
 */
#include "ModifiedUtf8.h"

#include <gtest/gtest.h>

using rovix::android::modifiedUtf8ToUtf8;
using rovix::android::utf8ToModifiedUtf8;

TEST(ModifiedUtf8, TextsCrossBothWaysUnchanged) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string modified;
    };
    // The emoji is U+1F697: less 0x10000 it is 0xF697, whose upper bits give D83D and lower ten
    // DE97, so four bytes become six. The NUL text needs its explicit length, or the string would
    // end at the NUL.
    const Case cases[] = {
        {"empty", "", ""},
        {"ASCII", "com.rovix.sibling", "com.rovix.sibling"},
        {"two-byte", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"Korean (three-byte)", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",
         "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
        {"emoji (two encoded surrogates)", "a\xF0\x9F\x9A\x97z", "a\xED\xA0\xBD\xED\xBA\x97z"},
        {"the first and last characters beyond U+FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         "\xED\xA0\x80\xED\xB0\x80\xED\xAF\xBF\xED\xBF\xBF"},
        {"the last character of three bytes", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
        {"an embedded NUL", std::string("a\0b", 3),
         "a\xC0\x80"
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToModifiedUtf8(c.utf8), c.modified);
        EXPECT_EQ(modifiedUtf8ToUtf8(c.modified), c.utf8);
    }
}

TEST(ModifiedUtf8, BadInputBecomesReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string modified;
        std::string utf8;
    };
    // One replacement stands for a whole bad sequence, not for each byte: C0 AF and E0 80 AF are
    // five bytes but give two.
    const Case cases[] = {
        {"a high surrogate before a letter", "\xED\xA0\xBDz", replacement + "z"},
        {"a high surrogate at the end", "a\xED\xA0\xBD", "a" + replacement},
        {"a low surrogate alone", "\xED\xBA\x97", replacement},
        {"a pair in the wrong order", "\xED\xBA\x97\xED\xA0\xBD", replacement + replacement},
        {"an overlong slash", "\xC0\xAF\xE0\x80\xAF", replacement + replacement},
        {"a sequence cut short", "a\xED\xA0", "a" + replacement},
        {"a lone continuation byte", "a\x80z", "a" + replacement + "z"},
        {"a byte that never starts a sequence", "\xFF!", replacement + "!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modifiedUtf8ToUtf8(c.modified), c.utf8);
    }
    EXPECT_EQ(utf8ToModifiedUtf8("a\x80z"), "a" + replacement + "z") << "malformed UTF-8 toward Java";
}

// Not modified UTF-8, but what a careless VM or caller might pass: taken as the character it spells.
TEST(ModifiedUtf8, AFourByteSequenceIsTakenAsItsCharacter) {
    EXPECT_EQ(modifiedUtf8ToUtf8("\xF0\x9F\x9A\x97"), "\xF0\x9F\x9A\x97");
}
