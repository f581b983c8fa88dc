#include "JavaText.h"

#include "Utf16.h"

namespace rovix::android {

// Strings cross as UTF-16 (NewString, GetStringRegion), never as Java's modified UTF-8, so a character
// beyond U+FFFF (an emoji) keeps its standard UTF-8 form on the native side.
static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is a UTF-16 code unit");

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    const std::u16string utf16 = utf8ToUtf16(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text)
        return {};
    std::u16string utf16(static_cast<size_t>(env->GetStringLength(text)), u'\0');
    env->GetStringRegion(text, 0, static_cast<jsize>(utf16.size()), reinterpret_cast<jchar*>(utf16.data()));
    return utf16ToUtf8(utf16);
}

} // namespace rovix::android
