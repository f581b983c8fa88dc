#pragma once

#include <string>

namespace rovix::android {

// Conversions between standard UTF-8 (the game's texts) and UTF-16 (the code units of Java's strings, which
// JNI's modified UTF-8 spells one by one: ModifiedUtf8.h). Bad input becomes U+FFFD: one for each
// malformed, overlong or out-of-range UTF-8 sequence (an encoded surrogate included) and one for each
// unpaired surrogate.
std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const std::u16string& utf16);

} // namespace rovix::android
