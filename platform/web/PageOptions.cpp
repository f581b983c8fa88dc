/*
 * Reads the game's start options from the query part of the page address. parse() splits it into
 * name and value pairs and checks each value by its own rule; a refused value adds a line to the
 * error text and leaves its option as it was. Names it does not know are skipped without a
 * message.
 */
#include "PageOptions.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace rovix::web {

namespace {

std::optional<long long> wholeNumber(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    // The whole text must be used up: "12" passes, while "12x", "+5", " 7" and numbers too large
    // for long long are refused.
    const auto [stop, failed] = std::from_chars(text.data(), end, value);
    if (text.empty() || failed != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

bool isLanguageCode(const std::string& text) {
    if (text.empty() || text.size() > 16)
        return false;
    for (const char c : text) {
        // The cast matters because std::isalnum is undefined for negative char values, which bytes
        // beyond ASCII can be.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return false;
    }
    return true;
}

} // namespace

PageOptions PageOptions::parse(const std::string& query) {
    PageOptions options;
    std::istringstream pairs(!query.empty() && query[0] == '?' ? query.substr(1) : query);
    for (std::string pair; std::getline(pairs, pair, '&');) {
        // A pair without "=" is all name with an empty value, so a bare "autoplay" is reported as
        // unusable. Values are not percent-decoded, and when a name is repeated the last usable
        // value wins.
        const size_t equals = pair.find('=');
        const std::string name = pair.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        auto bad = [&options, &name, &value] {
            options.error += "page address: " + name + "=" + value + " is not a usable value; ignored\n";
        };
        if (name == "seed") {
            const std::optional<long long> number = wholeNumber(value);
            if (number)
                options.seed = static_cast<long>(*number);
            else
                bad();
        } else if (name == "epoch") {
            const std::optional<long long> number = wholeNumber(value);
            if (number && *number >= 0)
                options.epoch = static_cast<std::time_t>(*number);
            else
                bad();
        } else if (name == "lang") {
            if (isLanguageCode(value))
                options.language = value;
            else
                bad();
        } else if (name == "autoplay") {
            if (value == "1")
                options.autoplay = true;
            else
                bad();
        } else if (name == "step") {
            if (value == "test")
                options.testStepping = true;
            else
                bad();
        }
    }
    return options;
}

} // namespace rovix::web
