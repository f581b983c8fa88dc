/*
 * Answers with the calling thread's JNIEnv from one process-wide VM pointer, which setVm must fill
 * first. A thread the VM already knows gets its existing env. Any other is attached and marked in
 * a thread-local object, whose destructor detaches it as the thread ends.
 */
#include "JavaThreads.h"

#include "engine/Log.h"

#include <atomic>

namespace rovix::android {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches the thread it belongs to when that thread ends, if this library attached it.
class AttachedThread {
public:
    ~AttachedThread() {
        if (_vm)
            _vm->DetachCurrentThread();
    }
    void attachedTo(JavaVM* vm) { _vm = vm; }

private:
    JavaVM* _vm = nullptr;
};

thread_local AttachedThread t_attached;

} // namespace

void JavaThreads::setVm(JavaVM* vm) {
    g_vm = vm;
}

JavaVM* JavaThreads::vm() {
    return g_vm;
}

JNIEnv* JavaThreads::currentEnv() {
    JavaVM* vm = g_vm;
    if (!vm) {
        engine::log("android host: no Java VM; the library was not loaded by Java");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK)
        return env;
    // Only a detached thread can be helped by attaching it.
    if (state != JNI_EDETACHED) {
        engine::log("android host: the Java VM does not offer JNI 1.6 (GetEnv answered %d)",
                    static_cast<int>(state));
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("rovix-native"), nullptr};
#ifdef __ANDROID__
    // Android's jni.h takes a JNIEnv** here, the JDK's a void**.
    const jint attached = vm->AttachCurrentThread(&env, &args);
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
#endif
    if (attached != JNI_OK) {
        engine::log("android host: this thread cannot be attached to the Java VM (%d)",
                    static_cast<int>(attached));
        return nullptr;
    }
    // Reached only after attaching here, so threads that Java owns keep a null _vm and are not
    // detached.
    t_attached.attachedTo(vm);
    return env;
}

} // namespace rovix::android
