/*
 * Checks Catalog through its two entry points: load takes a path, parse takes JSON text, and both
 * put the reason for a refusal in the caller's string. The default catalog is compared with a
 * fixed table of slots and with the game's strings files, while small inline catalogs show
 * ordering, conversion to text and refusals. The tests share no state, so each can run alone or in
 * any order.
 */
#include "Catalog.h"

#include "ServerFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace rovix::server {
namespace {

using test::defaultCatalogPath;

TEST(CatalogTest, DefaultCatalogFillsEverySlotWithTheGamesRows) {
    std::string error;
    const auto catalog = Catalog::load(defaultCatalogPath(), error);
    ASSERT_TRUE(catalog) << error;
    // Stops the test here on a wrong size, since the loop below indexes rows without a bounds
    // check.
    ASSERT_EQ(catalog->size(), 15u);
    const std::vector<std::string> members{"index", "id",       "display",        "free",
                                           "type",  "infinity", "continue_count", "count"};
    std::set<std::string> ids;
    for (int slot = 0; slot < 15; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const auto& row = catalog->rows()[static_cast<std::size_t>(slot)];
        std::vector<std::string> names;
        for (const auto& member : row.items()) {
            names.push_back(member.key());
            EXPECT_TRUE(member.value().is_string());
        }
        // Comparing ordered lists pins the order of the members too, so a moved, missing or extra
        // member fails.
        EXPECT_EQ(names, members);
        EXPECT_EQ(row["index"], std::to_string(slot));
        EXPECT_EQ(row["display"], "1");
        // insert reports false for an id already in the set, so two slots with the same id fail.
        EXPECT_TRUE(ids.insert(row["id"].get<std::string>()).second);
        // The tests run left to right: slots 0 and 14 give "0", 1 to 4 "1", 5 to 9 "2" and 10 to
        // 13 "3". Slot 7, for example, fails the first two and stops at the third.
        const std::string type = slot == 0 || slot == 14 ? "0" : slot <= 4 ? "1" : slot <= 9 ? "2" : "3";
        EXPECT_EQ(row["type"], type);
        const bool free = slot == 1 || slot == 10;
        EXPECT_EQ(row["free"], free ? "1" : "0");
        EXPECT_EQ(row["infinity"], slot == 9 ? "1" : "0");
        if (type == "1") {
            EXPECT_GT(std::stoi(row["continue_count"].get<std::string>()), 0);
        }
        if (type != "0") {
            EXPECT_GT(std::stoi(row["count"].get<std::string>()), 0);
        }
    }
    EXPECT_EQ(catalog->rows()[0]["id"], "com.tandora.lcdwrist.rovix");
    EXPECT_EQ(catalog->rows()[14]["id"], "com.tandora.dialface.rovix");
}

// The catalog carries no texts: the game finds each slot's title, description and price in its strings files
// under keys made from the slot number, so every slot needs them in every language, and the English titles
// must tell the counts the catalog grants.
TEST(CatalogTest, EverySlotHasItsShopTextsInEveryLanguage) {
    const std::filesystem::path strings = ROVIX_STRINGS_SOURCE_DIR;
    if (!std::filesystem::is_directory(strings))
        GTEST_SKIP() << "no strings files at " << strings;
    std::string error;
    const auto catalog = Catalog::load(defaultCatalogPath(), error);
    ASSERT_TRUE(catalog) << error;
    int languages = 0;
    for (const auto& folder : std::filesystem::directory_iterator(strings)) {
        // A folder without this file leaves the text empty, so every key lookup below fails for
        // it.
        std::ifstream file(folder.path() / "Common.strings");
        std::ostringstream text;
        text << file.rdbuf();
        SCOPED_TRACE(folder.path().filename().string());
        ++languages;
        for (const auto& row : catalog->rows()) {
            char slot[8];
            // Keys use two digits: index "7" becomes "07", giving item_title_07.
            std::snprintf(slot, sizeof slot, "%02d", std::stoi(row["index"].get<std::string>()));
            for (const char* key : {"item_title_", "item_desc_", "item_price_"})
                EXPECT_NE(text.str().find(std::string("\"") + key + slot + "\" = \""), std::string::npos)
                    << key << slot;
            // Counts are looked for only in the English titles of types 1 and 2; a row with
            // infinity set has no count to tell.
            if (folder.path().filename() == "en.lproj" && (row["type"] == "1" || row["type"] == "2") &&
                row["infinity"] == "0") {
                const std::string title = std::string("\"item_title_") + slot + "\" = \"";
                const std::size_t at = text.str().find(title);
                ASSERT_NE(at, std::string::npos);
                // If no newline follows, find returns npos and the length stays larger than what
                // remains, so substr takes the rest of the file.
                const std::string line = text.str().substr(at, text.str().find('\n', at) - at);
                // The closing quote belongs to the search: a count of 5 needs x5 right before it,
                // so x50 does not pass.
                EXPECT_NE(line.find(" x" + row["count"].get<std::string>() + "\""), std::string::npos)
                    << line;
            }
        }
    }
    // With no folders the loop would check nothing and still pass.
    EXPECT_GT(languages, 0);
}

// Also shows that a row's position is not its slot number: slots 0 and 3 land at positions 0 and
// 1. Booleans and numbers come out as text, and a display left out of the input reads "0".
TEST(CatalogTest, RowsComeInSlotOrderWhateverTheFileOrder) {
    std::string error;
    const auto catalog = Catalog::parse(
        R"({"items":[{"index":3,"id":"c","type":1},{"index":0,"id":"a","type":0,"free":true,"count":2}]})",
        error);
    ASSERT_TRUE(catalog) << error;
    ASSERT_EQ(catalog->size(), 2u);
    EXPECT_EQ(catalog->rows()[0]["id"], "a");
    EXPECT_EQ(catalog->rows()[0]["free"], "1");
    EXPECT_EQ(catalog->rows()[0]["count"], "2");
    EXPECT_EQ(catalog->rows()[1]["index"], "3");
    EXPECT_EQ(catalog->rows()[1]["display"], "0");
}

TEST(CatalogTest, BrokenCatalogsAreRefusedWithTheReason) {
    const struct {
        const char* name;
        const char* text;
        // Only a part of the reason is matched, so its wording may change around it. Items are
        // numbered from 0: "item 1: slot 1" is the second entry, repeating the slot of the first.
        const char* reasonPart;
    } cases[] = {
        {"not JSON", "{\"items\": [", "not valid JSON"},
        {"no items", R"({"slots": []})", "\"items\""},
        {"empty", R"({"items": []})", "1 to 15"},
        {"slot 15", R"({"items": [{"index": 15, "id": "a", "type": 1}]})", "item 0: \"index\""},
        {"type 4", R"({"items": [{"index": 1, "id": "a", "type": 4}]})", "\"type\""},
        {"index as text", R"({"items": [{"index": "1", "id": "a", "type": 1}]})", "\"index\""},
        {"no id", R"({"items": [{"index": 1, "type": 1}]})", "\"id\""},
        {"empty id", R"({"items": [{"index": 1, "id": "", "type": 1}]})", "\"id\""},
        {"free as 1", R"({"items": [{"index": 1, "id": "a", "type": 1, "free": 1}]})", "\"free\""},
        {"negative count", R"({"items": [{"index": 1, "id": "a", "type": 1, "count": -1}]})", "\"count\""},
        {"misspelt member", R"({"items": [{"index": 1, "id": "a", "type": 1, "continueCount": 1}]})",
         "unknown member \"continueCount\""},
        {"slot twice",
         R"({"items": [{"index": 1, "id": "a", "type": 1}, {"index": 1, "id": "b", "type": 1}]})",
         "item 1: slot 1"},
        {"id twice", R"({"items": [{"index": 1, "id": "a", "type": 1}, {"index": 2, "id": "a", "type": 1}]})",
         "item 1: product id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a reason left by an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(Catalog::parse(c.text, error));
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
}

TEST(CatalogTest, MissingFileIsNamedInTheError) {
    std::string error;
    EXPECT_FALSE(Catalog::load("/nonexistent/catalog.json", error));
    EXPECT_NE(error.find("/nonexistent/catalog.json"), std::string::npos) << error;
}

} // namespace
} // namespace rovix::server
