/*
 * Checks a document during a single streaming parse, without building a tree. For each member the
 * parser calls key, which looks up the rule and leaves it in _current; the value handler that
 * follows judges the value against that rule and clears it. A handler that answers false stops the
 * parse, and the first reason is the one kept. Required members can be checked only after the
 * parse has succeeded, which is the job of finish.
 */
#include "GameDocumentValidator.h"

#include "TextRules.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace rovix::server {

namespace {

// The order matters: wrongType uses these values as indexes into its list of expected types, so a
// new kind needs an entry at the same place there.
enum class MemberKind { Text, Level, Count, Flag };

struct MemberRule {
    MemberKind kind;
    bool required;
};

const std::map<std::string, MemberRule>& memberRules() {
    // Built once, on first use, and never changed afterwards, so the checker can hold pointers to
    // its rules.
    static const std::map<std::string, MemberRule> rules = [] {
        std::map<std::string, MemberRule> table{
            {"playerId", {MemberKind::Text, false}},
            // The record has always spelled the name member this way.
            {"plyaerName", {MemberKind::Text, false}},
            {"level_easy", {MemberKind::Level, true}},
            {"level_normal", {MemberKind::Level, true}},
            {"level_hard", {MemberKind::Level, true}},
        };
        // Item members may be missing: the game reads a missing slot as empty.
        for (int slot = 0; slot < GameDocumentValidator::kItemSlots; ++slot) {
            char name[32];
            // Slots are padded to three digits, which gives item_000 to item_014.
            std::snprintf(name, sizeof name, "item_%03d", slot);
            table.emplace(name, MemberRule{MemberKind::Count, false});
            std::snprintf(name, sizeof name, "item_used_%03d", slot);
            table.emplace(name, MemberRule{MemberKind::Flag, false});
        }
        return table;
    }();
    return rules;
}

using Json = nlohmann::json;

// Checks the document while it is parsed, so nothing but a flat object of known members gets through.
class DocumentChecker : public nlohmann::json_sax<Json> {
public:
    std::string problem;

    bool finish() {
        if (!problem.empty())
            return false;
        for (const auto& [name, rule] : memberRules()) {
            if (rule.required && _seen.count(name) == 0)
                return fail("member \"" + name + "\" is missing");
        }
        return true;
    }

    bool null() override { return wrongType(); }
    bool boolean(bool) override {
        return _current && _current->kind == MemberKind::Flag ? accept() : wrongType();
    }
    bool number_integer(number_integer_t value) override { return integer(value); }
    // Non-negative integers arrive here, negative ones in number_integer. Anything above kMaxCount
    // is passed on as -1, which is out of range for levels and counts alike, so no large value has
    // to be converted to a signed one: 3000000000 is refused as a count.
    bool number_unsigned(number_unsigned_t value) override {
        return value > static_cast<number_unsigned_t>(GameDocumentValidator::kMaxCount) ? integer(-1)
                                                                                        : integer(value);
    }
    // Numbers written with a fraction or an exponent come here, so 5.0 is refused even where 5
    // would pass. So do integers too large for 64 bits.
    bool number_float(number_float_t, const string_t&) override { return wrongType(); }
    bool string(string_t& value) override {
        if (!_current || _current->kind != MemberKind::Text)
            return wrongType();
        const std::string reason = nameProblem(value);
        return reason.empty() ? accept() : fail("member \"" + _key + "\" " + reason);
    }
    bool binary(binary_t&) override { return wrongType(); }
    bool start_object(std::size_t) override {
        // Only the outermost object gets past this test. Since a second one ends the parse, the
        // depth never has to be lowered again.
        if (_depth != 0)
            return wrongType();
        ++_depth;
        return true;
    }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override {
        return _depth == 0 ? fail("the document is not an object") : wrongType();
    }
    bool end_array() override { return true; }
    bool key(string_t& name) override {
        const auto rule = memberRules().find(name);
        if (rule == memberRules().end())
            return fail("unknown member");
        // The parser itself accepts repeated names. Without this test {"level_easy": 1,
        // "level_easy": 99} would pass, and its meaning would depend on which of the two a reader
        // keeps.
        if (!_seen.insert(name).second)
            return fail("member \"" + name + "\" is given twice");
        _key = name;
        _current = &rule->second;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        return fail("not valid JSON (at byte " + std::to_string(position) + ")");
    }

private:
    bool integer(long long value) {
        if (!_current || (_current->kind != MemberKind::Level && _current->kind != MemberKind::Count))
            return wrongType();
        // For {"level_easy": 100}, key has set a Level rule, 100 lies above kMaxLevel, and the
        // parse ends with this message.
        if (_current->kind == MemberKind::Level &&
            (value < GameDocumentValidator::kMinLevel || value > GameDocumentValidator::kMaxLevel))
            return fail("member \"" + _key + "\" must be a level from 1 to 99");
        if (_current->kind == MemberKind::Count && (value < 0 || value > GameDocumentValidator::kMaxCount))
            return fail("member \"" + _key + "\" must be a count from 0 to 2147483647");
        return accept();
    }

    bool accept() {
        _current = nullptr;
        return true;
    }

    bool wrongType() {
        // Depth 0 means that the whole document is a bare value, such as 5 or "text", and no key
        // has been read yet.
        if (_depth == 0)
            return fail("the document is not an object");
        if (!_current)
            return fail("a member holds a nested value");
        static const char* const expected[] = {"a string", "an integer", "an integer", "a boolean"};
        return fail("member \"" + _key + "\" must be " + expected[static_cast<int>(_current->kind)]);
    }

    bool fail(std::string reason) {
        // The first reason stands, so a later failure cannot hide the original cause.
        if (problem.empty())
            problem = std::move(reason);
        return false;
    }

    int _depth = 0;
    std::string _key;
    const MemberRule* _current = nullptr;
    std::set<std::string> _seen;
};

} // namespace

std::string GameDocumentValidator::problem(std::string_view document) {
    // Tested before parsing, so an oversized text costs no parsing work.
    if (document.size() > kMaxBytes)
        return "the document is larger than " + std::to_string(kMaxBytes) + " bytes";
    DocumentChecker checker;
    // The parser wants the whole text to be one JSON value; anything but white space after the
    // closing brace is a parse error.
    const bool parsed = Json::sax_parse(document.begin(), document.end(), &checker);
    if (!parsed || !checker.finish())
        return checker.problem.empty() ? "not valid JSON" : checker.problem;
    return {};
}

} // namespace rovix::server
