#pragma once

#include <string>

namespace rovix::android {

// Conversions between standard UTF-8 (the game's texts) and UTF-16 (Java's strings). Java's own
// "modified UTF-8" is never used: it spells characters beyond U+FFFF as two encoded surrogates, which
// the game's UTF-8 does not. Bad input becomes U+FFFD: one for each malformed, overlong or out-of-range
// UTF-8 sequence (an encoded surrogate included) and one for each unpaired surrogate.
std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const std::u16string& utf16);

} // namespace rovix::android
