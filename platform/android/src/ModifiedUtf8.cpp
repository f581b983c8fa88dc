/*
 * Converts between standard and modified UTF-8 by way of UTF-16, since the modified form encodes
 * each UTF-16 unit separately. Decoding and surrogate pairing are left to the Utf16 functions.
 */
#include "ModifiedUtf8.h"

#include "Utf16.h"

namespace rovix::android {

namespace {

void appendUnit(std::string& out, char16_t unit) {
    if (unit != 0 && unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) { // U+0000 too, as C0 80
        // Zero gets two bytes so that the encoded text holds no zero byte, which would end the C
        // string early.
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        // Surrogates land here: U+1F600 is D83D DE00 and becomes ED A0 BD ED B8 80.
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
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
        appendUtf16(utf16, decodeUtf8(modified, pos, Utf8Form::Modified)); // utf16ToUtf8 pairs the surrogates
    return utf16ToUtf8(utf16);
}

} // namespace rovix::android
