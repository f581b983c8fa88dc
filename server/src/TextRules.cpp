#include "TextRules.h"

#include <cstdint>
#include <utf8.h>

namespace rovix::server {

namespace {

bool isControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

// The format characters (Unicode general category Cf): invisible, and some reorder the text around them, so a
// name could show as another one, or turn the text after it on a page the wrong way round.
bool isFormat(std::uint32_t codePoint) {
    static constexpr std::uint32_t kRanges[][2] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    for (const auto& range : kRanges) {
        if (codePoint >= range[0] && codePoint <= range[1])
            return true;
    }
    return false;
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
    bool format = false;
    for (auto pos = text.begin(); pos != text.end(); ++characters) {
        const std::uint32_t codePoint = utf8::unchecked::next(pos);
        control = control || isControl(codePoint);
        format = format || isFormat(codePoint);
    }
    if (characters > kMaxNameCharacters)
        return "is longer than " + std::to_string(kMaxNameCharacters) + " characters";
    if (control)
        return "contains a control character";
    if (format)
        return "contains an invisible formatting character (such as a text direction mark)";
    return {};
}

} // namespace rovix::server
