#include "TextRules.h"

#include <cstdint>
#include <optional>

namespace rovix::server {

namespace {

// Decodes the code point at text[pos] and advances pos; nothing when the bytes there are not well-formed
// UTF-8.
std::optional<std::uint32_t> nextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    std::uint32_t value = 0;
    std::uint32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + length > text.size())
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    pos += length;
    return value;
}

bool isControl(std::uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

} // namespace

bool isValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!nextCodePoint(text, pos))
            return false;
    }
    return true;
}

std::string nameProblem(std::string_view text) {
    std::size_t pos = 0;
    std::size_t characters = 0;
    bool control = false;
    while (pos < text.size()) {
        const auto codePoint = nextCodePoint(text, pos);
        if (!codePoint)
            return "is not valid UTF-8";
        control = control || isControl(*codePoint);
        ++characters;
    }
    if (characters > kMaxNameCharacters)
        return "is longer than " + std::to_string(kMaxNameCharacters) + " characters";
    if (control)
        return "contains a control character";
    return {};
}

} // namespace rovix::server
