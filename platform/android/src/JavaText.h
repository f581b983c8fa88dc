#pragma once

#include <jni.h>

#include <string>

namespace rovix::android {

// A new local reference to a Java string holding the UTF-8 text `utf8`; the caller deletes it. Null, with
// Java's OutOfMemoryError pending, when the VM has no room.
jstring newJavaString(JNIEnv* env, const std::string& utf8);
// A UTF-8 copy of a Java string; empty for null, and empty with Java's OutOfMemoryError pending when the
// VM has no room.
std::string toUtf8(JNIEnv* env, jstring text);

} // namespace rovix::android
