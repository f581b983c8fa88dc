#include "JavaText.h"

#include "ModifiedUtf8.h"

namespace rovix::android {

// Strings cross in JNI's modified UTF-8 (NewStringUTF, GetStringUTFChars), converted from and to the
// game's standard UTF-8 on this side: the VM spells an emoji as two encoded surrogates, which fonts and the
// game server would not read as the character.

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    return env->NewStringUTF(utf8ToModifiedUtf8(utf8).c_str());
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text)
        return {};
    const char* modified = env->GetStringUTFChars(text, nullptr);
    if (!modified)
        return {}; // out of memory, with the error pending
    std::string utf8 = modifiedUtf8ToUtf8(modified);
    env->ReleaseStringUTFChars(text, modified);
    return utf8;
}

} // namespace rovix::android
