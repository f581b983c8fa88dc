#pragma once

#include <string>

namespace rovix::android {

// Conversions between standard UTF-8 (the game's texts) and UTF-16 (the code units of Java's strings, which
// JNI's modified UTF-8 spells one by one: ModifiedUtf8.h). Bad input becomes U+FFFD: one for each
// malformed, overlong or out-of-range UTF-8 sequence (an encoded surrogate included) and one for each
// unpaired surrogate.
std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const std::u16string& utf16);

// Standard UTF-8 refuses encoded surrogates; JNI's modified form spells them one by one and writes
// U+0000 as C0 80.
enum class Utf8Form { Standard, Modified };

// Decodes the code point that starts at text[pos] and moves pos past it; U+FFFD for a sequence the form does
// not allow. A byte that breaks a sequence is not consumed: it starts the next one.
char32_t decodeUtf8(const std::string& text, size_t& pos, Utf8Form form);
// Appends `c` as one UTF-16 unit, or two (a surrogate pair) above U+FFFF. A lone surrogate stays one unit.
void appendUtf16(std::u16string& out, char32_t c);

} // namespace rovix::android
