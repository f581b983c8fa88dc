#include "ModifiedUtf8.h"

#include "Utf16.h"

namespace rovix::android {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void appendUnit(std::string& out, char16_t unit) {
    if (unit != 0 && unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) { // U+0000 too, as C0 80
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    }
}

// Appends the UTF-16 units of the sequence that starts at text[pos] and moves pos past it. A byte that
// breaks a sequence is not consumed: it starts the next one.
void decodeSequence(const std::string& text, size_t& pos, std::u16string& out) {
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos++);
    if (lead < 0x80) {
        out += static_cast<char16_t>(lead);
        return;
    }
    int continuation = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        continuation = 1;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        continuation = 2;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        continuation = 3;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        out += kReplacement;
        return;
    }
    for (int i = 0; i < continuation; ++i) {
        if (pos >= text.size() || (byteAt(pos) & 0xC0) != 0x80) {
            out += kReplacement;
            return;
        }
        value = (value << 6) | (byteAt(pos++) & 0x3F);
    }
    const bool encodedNul = lead == 0xC0 && value == 0;
    if (!encodedNul && (value < smallest || value > 0x10FFFF)) {
        out += kReplacement;
    } else if (value >= 0x10000) {
        out += static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
    } else {
        out += static_cast<char16_t>(value); // a surrogate too: utf16ToUtf8 pairs it or replaces it
    }
}

} // namespace

std::string utf8ToModifiedUtf8(const std::string& utf8) {
    const std::u16string utf16 = utf8ToUtf16(utf8);
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 2);
    for (char16_t unit : utf16)
        appendUnit(out, unit);
    return out;
}

std::string modifiedUtf8ToUtf8(const std::string& modified) {
    std::u16string utf16;
    utf16.reserve(modified.size());
    size_t pos = 0;
    while (pos < modified.size())
        decodeSequence(modified, pos, utf16);
    return utf16ToUtf8(utf16);
}

} // namespace rovix::android
