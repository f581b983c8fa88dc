/*
 * Calls GameDocumentValidator::problem() directly, with no server, and pins its contract: an empty
 * string means the document is acceptable, while any other text is the reason for refusing it. One
 * table holds documents that must pass, a second pairs refused documents with a fragment of the
 * expected reason, and the last test walks the size limit byte by byte. Many cases splice the
 * shared kLevels text into a pair of braces, so that the one member added after it is what decides
 * the outcome.
 */
#include "GameDocumentValidator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rovix::server {
namespace {

// A complete document as the game writes it.
std::string fullDocument() {
    // ordered_json keeps members in insertion order, where plain nlohmann::json would sort them by
    // name. The 99 for level_hard is the highest level accepted; the refusal table shows 100
    // failing.
    nlohmann::ordered_json document{{"playerId", "12"},
                                    {"plyaerName", "Ann"},
                                    {"level_easy", 3},
                                    {"level_normal", 1},
                                    {"level_hard", 99}};
    // Slots run from item_000 to item_014. The refusal table uses item_015 to show that the next
    // number is an unknown member.
    for (int slot = 0; slot < 15; ++slot) {
        char name[24];
        std::snprintf(name, sizeof name, "item_%03d", slot);
        document[name] = slot;
        std::snprintf(name, sizeof name, "item_used_%03d", slot);
        // The comparison yields a bool, so the JSON holds true for item_used_010 and false for the
        // other slots. An int here would be refused with "must be a boolean".
        document[name] = slot == 10;
    }
    return document.dump();
}

// The three required members without braces, so a case can add members after them or wrap them in
// something other than an object.
const std::string kLevels = R"("level_easy":1,"level_normal":1,"level_hard":1)";

TEST(GameDocumentValidatorTest, AcceptsTheGamesDocuments) {
    const std::string documents[] = {
        fullDocument(),
        "{" + kLevels + "}",                     // written before any slot existed
        "{ " + kLevels + ", \"item_014\" : 0 }", // whitespace is JSON's business
        "{" + kLevels + R"(,"item_000":2147483647,"plyaerName":"")" + "}",
        "{" + kLevels + R"(,"plyaerName":"\ud55c\uAE00 🚗")" + "}",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        EXPECT_EQ(GameDocumentValidator::problem(document), "");
    }
}

TEST(GameDocumentValidatorTest, RefusesWithAReasonNamingTheMember) {
    const struct {
        const char* name;
        std::string document;
        const char* reasonPart;
    } cases[] = {
        {"not JSON", "{level_easy:1}", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"array", "[" + kLevels + "]", "not an object"},
        {"number", "5", "not an object"},
        {"trailing text", "{" + kLevels + "} x", "not valid JSON"},
        {"two objects", "{" + kLevels + "}{}", "not valid JSON"},
        {"missing level", R"({"level_easy":1,"level_normal":1})", "\"level_hard\" is missing"},
        {"level zero", R"({"level_easy":0,"level_normal":1,"level_hard":1})", "\"level_easy\""},
        {"level 100", R"({"level_easy":1,"level_normal":100,"level_hard":1})", "\"level_normal\""},
        {"level as text", R"({"level_easy":"1","level_normal":1,"level_hard":1})", "must be an integer"},
        {"level as fraction", R"({"level_easy":1.5,"level_normal":1,"level_hard":1})", "must be an integer"},
        {"level as 1.0", R"({"level_easy":1.0,"level_normal":1,"level_hard":1})", "must be an integer"},
        {"negative count", "{" + kLevels + R"(,"item_007":-1})", "\"item_007\""},
        {"count beyond 32 bits", "{" + kLevels + R"(,"item_007":2147483648})", "\"item_007\""},
        {"huge count", "{" + kLevels + R"(,"item_007":99999999999999999999})", "\"item_007\""},
        {"used flag as number", "{" + kLevels + R"(,"item_used_001":1})", "must be a boolean"},
        {"null member", "{" + kLevels + R"(,"item_used_001":null})", "must be a boolean"},
        {"nested object", "{" + kLevels + R"(,"item_002":{"count":1}})", "must be an integer"},
        {"id as number", "{" + kLevels + R"(,"playerId":12})", "must be a string"},
        {"slot 15", "{" + kLevels + R"(,"item_015":1})", "unknown member"},
        {"unknown member", "{" + kLevels + R"(,"coins":1})", "unknown member"},
        {"repeated member", "{" + kLevels + R"(,"level_easy":5})", "given twice"},
        {"control character in name", "{" + kLevels + R"(,"plyaerName":"a\u0007"})", "control character"},
        {"name too long", "{" + kLevels + R"(,"plyaerName":")" + std::string(65, 'n') + "\"}", "longer than"},
        {"non-UTF-8 bytes", "{" + kLevels + ",\"plyaerName\":\"\xc3\x28\"}", "not valid JSON"},
        {"lone surrogate escape", "{" + kLevels + R"(,"plyaerName":"\ud800"})", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = GameDocumentValidator::problem(c.document);
        EXPECT_NE(problem.find(c.reasonPart), std::string::npos) << problem;
    }
}

TEST(GameDocumentValidatorTest, RefusesDocumentsOver16KiB) {
    std::string document = "{" + kLevels + ",\"playerId\":\"" + std::string(20, 'x') + "\"}";
    // Spaces after the opening brace leave the JSON valid, so size alone decides. The text is 82
    // bytes before padding and exactly kMaxBytes after it, which must still pass; one more space
    // must not.
    document.insert(1, std::string(GameDocumentValidator::kMaxBytes - document.size(), ' '));
    ASSERT_EQ(document.size(), GameDocumentValidator::kMaxBytes);
    EXPECT_EQ(GameDocumentValidator::problem(document), "");
    document.insert(1, " ");
    EXPECT_NE(GameDocumentValidator::problem(document).find("larger than"), std::string::npos);
}

} // namespace
} // namespace rovix::server
