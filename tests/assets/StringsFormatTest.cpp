// The strings files in the grammar the game's line parser reads: one "key" = "value"; entry a line,
// every line ending with a line feed (a last line without one is dropped), no "=" inside values (such a
// line is ignored), no escapes; every key in every language; the tree holds the sources unchanged.
#include "StringsTable.h"
#include "TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

namespace rovix::test {
namespace {

std::string sourceFile(const std::string& code) {
    return sourceDir() + "/assets/strings/" + code + ".lproj/Common.strings";
}

// key -> value of a file written in the strict form; problems are reported through the test.
std::map<std::string, std::string> readStrict(const std::string& code) {
    const std::string bytes = readBytes(sourceFile(code));
    EXPECT_FALSE(bytes.empty()) << code << ": no strings file";
    EXPECT_TRUE(bytes.empty() || bytes.back() == '\n') << code << ": the last line has no line feed";
    static const std::regex entry(R"re(^"([a-z0-9_]+)" = "([^"=\\]*)";$)re");
    std::map<std::string, std::string> entries;
    std::istringstream lines(bytes);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::smatch match;
        if (!std::regex_match(line, match, entry)) {
            ADD_FAILURE() << code << ":" << number << ": not a \"key\" = \"value\"; line: " << line;
            continue;
        }
        EXPECT_TRUE(entries.emplace(match[1], match[2]).second) << code << ":" << number << ": key again";
    }
    return entries;
}

TEST(StringsFormat, EveryLanguageHasEveryKeyInTheStrictLineForm) {
    const std::vector<std::string> keys = requiredKeys();
    for (const std::string& code : textFolderCodes()) {
        SCOPED_TRACE(code);
        const std::map<std::string, std::string> entries = readStrict(code);
        for (const std::string& key : keys) {
            auto found = entries.find(key);
            ASSERT_NE(found, entries.end()) << key;
            EXPECT_FALSE(found->second.empty()) << key << " is empty";
            std::vector<uint32_t> codePoints;
            EXPECT_TRUE(decodeUtf8(found->second, &codePoints)) << key << " is not UTF-8";
        }
        EXPECT_EQ(entries.size(), keys.size()) << "keys nobody looks up";
    }
}

// A language left in English would show English texts; item names and prices may stay the same.
TEST(StringsFormat, MessagesAreTranslated) {
    const std::map<std::string, std::string> english = readStrict("en");
    for (const std::string& code : textFolderCodes()) {
        if (code == "en")
            continue;
        const std::map<std::string, std::string> entries = readStrict(code);
        for (const std::string& key : popupKeys())
            EXPECT_NE(entries.at(key), english.at(key)) << code << " " << key;
    }
}

TEST(StringsFormat, TheResourceTreeHoldsTheSourceFilesUnchanged) {
    if (!std::filesystem::is_directory(resourceDir() + "/Text")) {
        GTEST_SKIP() << "no generated resource tree at " << resourceDir();
    }
    for (const std::string& code : textFolderCodes()) {
        const std::string copy = resourceDir() + "/Text/" + code + ".lproj/Common.strings";
        EXPECT_EQ(readBytes(copy), readBytes(sourceFile(code))) << copy;
    }
}

// The shop shows a counted item under its description, so the amount in the text must be what the
// server's catalog grants.
TEST(StringsFormat, ItemAmountsMatchTheServersCatalog) {
    const std::string catalogPath = sourceDir() + "/server/catalog.json";
    if (!std::filesystem::is_regular_file(catalogPath)) {
        GTEST_SKIP() << "no server catalog at " << catalogPath;
    }
    const nlohmann::json catalog = nlohmann::json::parse(readBytes(catalogPath));
    const std::map<std::string, std::string> english = readStrict("en");
    std::set<int> slots;
    for (const nlohmann::json& item : catalog.at("items")) {
        const int slot = item.at("index").get<int>();
        slots.insert(slot);
        const int type = item.at("type").get<int>();
        char key[32];
        std::snprintf(key, sizeof key, "item_desc_%02d", slot);
        const std::string& desc = english.at(key);
        if ((type == 1 || type == 2) && !item.value("infinity", false)) {
            EXPECT_NE(desc.find("x" + std::to_string(item.at("count").get<int>())), std::string::npos)
                << "slot " << slot << " grants " << item.at("count") << " but reads " << desc;
        }
        std::snprintf(key, sizeof key, "item_price_%02d", slot);
        if (item.value("free", false)) {
            EXPECT_EQ(english.at(key), "Free") << "slot " << slot;
        }
    }
    EXPECT_EQ(slots.size(), 15u);
}

} // namespace
} // namespace rovix::test
