// Every strings file read with the game's own parser gives every key the game looks up, with the
// text that the file holds.
#include "StringsTable.h"
#include "TestPaths.h"
#include "app/LocalizedString.h"

#include <gtest/gtest.h>

namespace rovix::test {
namespace {

TEST(StringsKeys, TheGamesParserFindsEveryKeyInEveryLanguage) {
    const std::vector<std::string> keys = requiredKeys();
    const std::string english = readBytes(sourceDir() + "/assets/strings/en.lproj/Common.strings");
    const std::map<std::string, std::string> englishEntries = parseStrings(english.data(), english.size());
    for (const std::string& code : textFolderCodes()) {
        SCOPED_TRACE(code);
        const std::string bytes =
            readBytes(sourceDir() + "/assets/strings/" + code + ".lproj/Common.strings");
        ASSERT_FALSE(bytes.empty());
        const std::map<std::string, std::string> entries = parseStrings(bytes.data(), bytes.size());
        for (const std::string& key : keys) {
            auto found = entries.find(key);
            ASSERT_NE(found, entries.end()) << key;
            EXPECT_FALSE(found->second.empty()) << key;
            // A value that kept a quote was cut at the wrong place.
            EXPECT_EQ(found->second.find('"'), std::string::npos) << key;
        }
        EXPECT_EQ(entries.size(), englishEntries.size());
    }
}

} // namespace
} // namespace rovix::test
