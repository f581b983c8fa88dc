/*
 * Tests the parser for string tables and the lookups built on it. In-memory text goes through the
 * parse helper, first as a table of grammar cases and then as random bytes that check general
 * rules. The lookup test writes a small table to a temporary folder and points the shared
 * FileUtils at it, so it has to undo that afterwards. The last test reads real files from a shared
 * corpus and is skipped where that folder is absent.
 */
#include "TestPaths.h"

#include "app/LocalizedString.h"

#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

namespace {
// Passes the length explicitly, so zero bytes inside the text, which the random test produces, do
// not end it early.
std::map<std::string, std::string> parse(const std::string& text) {
    return parseStrings(text.data(), text.size());
}
} // namespace

TEST(LocalizedStrings, GrammarCases) {
    using Map = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        std::string file;
        Map expected;
    };
    // Read together, the cases describe a line cut at its equals signs, with a run of them
    // counting as one cut. Two pieces make an entry; "a=b" as a value makes three and gives none.
    // In each piece the text between the first and last quote counts, or what follows a lone
    // quote, or the whole piece with its spaces if there is no quote.
    const Case cases[] = {
        {"plain entry", "\"a\" = \"one\";\n", {{"a", "one"}}},
        {"last line without a line feed is dropped", "\"a\" = \"one\";\n\"b\" = \"two\";", {{"a", "one"}}},
        {"first of two equal keys wins", "\"k\" = \"top\";\n\"k\" = \"bottom\";\n", {{"k", "top"}}},
        {"value with an equals sign is ignored", "\"k\" = \"a=b\";\n", {}},
        {"comment around one entry is an entry", "/* \"k\" = \"v\" */\n", {{"k", "v"}}},
        {"unquoted entry keeps its spaces", " key = value \n", {{" key ", " value "}}},
        {"CRLF lines parse like LF lines",
         "\"a\" = \"one\";\r\n\"b\" = \"two\";\r\n",
         {{"a", "one"}, {"b", "two"}}},
        {"no escapes", "\"q\" = \"say \\\"hi\\\"\";\n", {{"q", "say \\\"hi\\\""}}},
        {"doubled equals signs count as one", "\"a\" == \"one\";\n", {{"a", "one"}}},
        {"one quote gives what follows it", "\"a = \"one\n", {{"a ", "one"}}},
        {"empty quoted value", "\"e\" = \"\";\n", {{"e", ""}}},
        {"nothing after the equals sign", "\"e\" =\n", {}},
        {"comment line without an equals sign", "// just a note\n\"a\" = \"x\";\n", {{"a", "x"}}},
        {"empty file", "", {}},
        {"blank lines", "\n\n\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.file), c.expected);
    }
}

TEST(LocalizedStrings, LinesComeInReverseOrder) {
    // "three" has no line feed after it and is dropped, which leaves two lines, the later one
    // first.
    const std::string text = "one\ntwo\nthree";
    EXPECT_EQ(getlineWithBuffer(text.data(), text.size()), (std::vector<std::string>{"two", "one"}));
    EXPECT_TRUE(getlineWithBuffer(nullptr, 0).empty());
}

// Whatever the bytes, every entry is one line's text: keys and values are pieces of the file that hold no
// line feed, and a file without a line feed has no entry.
TEST(LocalizedStrings, AnyBytesGiveEntriesCutFromSingleLines) {
    // The standard fixes this generator's output for a given seed, and plain remainders are used
    // instead of a distribution, so the bytes are the same on every platform.
    std::mt19937 random(7);
    size_t entries = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::string bytes(static_cast<size_t>(random() % 4096), '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() % 256);
        // The returned map lives until the loop ends. An empty key or value also passes the
        // piece-of-the-file checks, since find reports an empty string at position 0.
        for (const auto& [key, value] : parse(bytes)) {
            EXPECT_EQ(key.find('\n'), std::string::npos);
            EXPECT_EQ(value.find('\n'), std::string::npos);
            EXPECT_NE(bytes.find(key), std::string::npos);
            EXPECT_NE(bytes.find(value), std::string::npos);
            ++entries;
        }
    }
    EXPECT_GT(entries, 0u) << "random bytes hold some lines with an equals sign";
    EXPECT_TRUE(parse(std::string(1 << 20, '=')).empty()); // a huge line of separators, no line feed
    EXPECT_TRUE(parse(std::string(1 << 20, '"')).empty());
}

TEST(LocalizedStrings, LookupsGoThroughTheCommonTableOnly) {
    const std::string dir = rovix::test::makeTempDir("rovix-strings");
    std::filesystem::create_directories(dir + "/Text/xx.lproj");
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // anything reads it.
    std::ofstream(dir + "/Text/xx.lproj/Common.strings") << "\"hello\" = \"Hallo\";\n";
    // Set before the language, so that whichever later call loads the table looks in the temporary
    // folder.
    engine::FileUtils::getInstance()->setResourceRoot(dir);
    setLanguage("xx");
    EXPECT_EQ(getLocalizedString("hello"), "Hallo");
    // The key exists in Common, yet asking for another table returns the key itself, the same
    // answer as for a missing entry.
    EXPECT_EQ(getLocalizedString("hello", "Other"), "hello");
    EXPECT_EQ(getLocalizedString("missing"), "missing");
    // A language without a table must also drop the earlier one: "Hallo" may no longer come back.
    setLanguage("no-such-language");
    EXPECT_EQ(getLocalizedString("hello"), "hello");
    // Drops the instance whose root is the temporary folder before that folder goes, so later
    // tests do not inherit a dead path.
    engine::FileUtils::destroyInstance();
    std::filesystem::remove_all(dir);
}

TEST(LocalizedStrings, EveryCorpusFileParses) {
    const std::string corpus = rovix::test::corpusDir();
    // The skip returns from the test, so nothing below runs without the corpus.
    if (corpus.empty())
        GTEST_SKIP() << "the shared corpus folder is absent";
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus + "/strings")) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        const std::map<std::string, std::string> strings = getStrings(entry.path().c_str());
        ++files;
        for (const auto& [key, value] : strings) {
            EXPECT_EQ(key.find('\n'), std::string::npos);
            EXPECT_EQ(value.find('\n'), std::string::npos);
        }
    }
    // Without this count an empty folder would pass, as the loop would check nothing.
    EXPECT_GT(files, 0u);

    struct Fact {
        const char* file;
        const char* key;
        const char* value;
    };
    // The expected values are spelled as UTF-8 bytes, which the parser must hand through
    // unchanged; the second also keeps its backslash before the quote.
    const Fact facts[] = {
        {"stats-da-duplicate-keys.strings", "Save the fan speed",
         "Gem bl\xc3\xa6serhastigheden"}, // first wins
        {"stats-he-escapes.strings", "Total written",
         "\xd7\xa1\xd7\x94\\\"\xd7\x9b \xd7\xa0\xd7\x9b\xd7\xaa\xd7\x91"},
        {"stats-th-linecomments.strings", "CPU",
         "\xe0\xb8\x8b\xe0\xb8\xb5\xe0\xb8\x9e\xe0\xb8\xb5\xe0\xb8\xa2\xe0\xb8\xb9"},
    };
    for (const Fact& fact : facts) {
        SCOPED_TRACE(fact.file);
        const auto strings = getStrings((corpus + "/strings/" + fact.file).c_str());
        auto found = strings.find(fact.key);
        // Has to be an ASSERT: it leaves the test before the next line could dereference the end
        // iterator.
        ASSERT_NE(found, strings.end());
        EXPECT_EQ(found->second, fact.value);
    }
}
