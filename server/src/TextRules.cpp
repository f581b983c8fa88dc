/*
 * Checks names in an order that matters: encoding first, then length, then control characters, so
 * a text with several problems gets the first of these as its answer.
 */
#include "TextRules.h"

#include <cstdint>
#include <utf8.h>

namespace rovix::server {

namespace {

bool isControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

} // namespace

bool isValidUtf8(std::string_view text) {
    return utf8::is_valid(text.begin(), text.end());
}

std::string nameProblem(std::string_view text) {
    if (!isValidUtf8(text))
        return "is not valid UTF-8";
    std::size_t characters = 0;
    bool control = false;
    for (auto pos = text.begin(); pos != text.end(); ++characters) {
        // This decoder checks no bounds and relies on the validity test above. It steps over a
        // whole code point, so a two-byte "é" counts once.
        if (isControl(utf8::unchecked::next(pos)))
            control = true;
    }
    if (characters > kMaxNameCharacters)
        return "is longer than " + std::to_string(kMaxNameCharacters) + " characters";
    if (control)
        return "contains a control character";
    return {};
}

} // namespace rovix::server
