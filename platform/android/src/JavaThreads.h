#pragma once

#include <jni.h>

namespace rovix::android {

// The Java VM the library was loaded into, and the JNIEnv of the calling thread. A native thread (the
// frame loop's, a worker's) is attached on its first call and detached when it ends; a thread that Java
// started or attached stays as it is.
class JavaThreads {
public:
    static void setVm(JavaVM* vm);
    static JavaVM* vm();
    // Null, with one log line, when there is no VM or the thread cannot be attached.
    static JNIEnv* currentEnv();
};

} // namespace rovix::android
