/*
 * Converts text between UTF-8 and UTF-16, putting U+FFFD in place of whatever is malformed. Going
 * to UTF-16, decodeUtf8 takes one character at a time and appendUtf16 splits those beyond U+FFFF
 * into surrogates. Going back, utf16ToUtf8 joins the pairs and appendUtf8 writes the bytes.
 */
#include "Utf16.h"

namespace rovix::android {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

// The caller must ensure pos < text.size(). Each call moves pos on by at least one byte, so
// decoding loops end even on bad input.
char32_t decodeUtf8(const std::string& text, size_t& pos, Utf8Form form) {
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos++);
    if (lead < 0x80)
        return lead;
    int continuation = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        continuation = 1;
        value = lead & 0x1F;
        // The least value that needs this length; anything lower is overlong, as C1 81 would be
        // for 'A'.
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
        return kReplacement;
    }
    for (int i = 0; i < continuation; ++i) {
        // The byte that breaks a sequence is not consumed and is decoded next as a lead: E2 41
        // gives U+FFFD, then 'A'.
        if (pos >= text.size() || (byteAt(pos) & 0xC0) != 0x80)
            return kReplacement;
        value = (value << 6) | (byteAt(pos++) & 0x3F);
    }
    // Must precede the overlong test, which would reject C0 80.
    if (form == Utf8Form::Modified && lead == 0xC0 && value == 0)
        return 0;
    // The modified form lets surrogates through, for utf16ToUtf8 to join or replace.
    if (value < smallest || value > 0x10FFFF || (form == Utf8Form::Standard && isSurrogate(value)))
        return kReplacement;
    return value;
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // For U+1F600 the offset is F600: its upper ten bits, 3D, give D83D and its lower ten,
        // 200, give DE00.
        const char32_t offset = c - 0x10000;
        out += static_cast<char16_t>(0xD800 + (offset >> 10));
        out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    }
}

namespace {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::u16string utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // Always enough, as no sequence yields more units than it has bytes.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size())
        appendUtf16(out, decodeUtf8(utf8, pos, Utf8Form::Standard));
    return out;
}

std::string utf16ToUtf8(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char32_t unit = utf16[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool lowFollows = i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF;
        if (high && lowFollows) {
            // D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex; the low half is then skipped.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, isSurrogate(unit) ? kReplacement : unit);
        }
    }
    return out;
}

} // namespace rovix::android
