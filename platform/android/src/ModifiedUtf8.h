#pragma once

#include <string>

namespace rovix::android {

// Java's modified UTF-8, the form of JNI's string functions (NewStringUTF, GetStringUTFChars): every UTF-16
// code unit of the Java string on its own, in one to three bytes. So a character beyond U+FFFF (an emoji)
// is two three-byte surrogates where standard UTF-8 has one four-byte sequence, and U+0000 is C0 80.
//
// From the game's standard UTF-8; bad input becomes U+FFFD as in utf8ToUtf16.
std::string utf8ToModifiedUtf8(const std::string& utf8);
// To the game's standard UTF-8: surrogate pairs are joined, C0 80 is U+0000. A four-byte sequence, which a
// VM should not hand out, is taken as its character. Each malformed or overlong sequence and each unpaired
// surrogate becomes U+FFFD.
std::string modifiedUtf8ToUtf8(const std::string& modified);

} // namespace rovix::android
