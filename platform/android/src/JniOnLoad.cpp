// The library's entry point for Java: System.loadLibrary runs JNI_OnLoad on a thread of the app, whose
// class loader sees the host classes. It keeps the VM, makes the host activity the game's host and binds
// the renderer's native methods. The two class names are build settings (ROVIX_ANDROID_HOST_CLASS,
// ROVIX_ANDROID_RENDERER_CLASS), in JNI form: "com/rovix/game/RovixActivity".

#include "JavaThreads.h"
#include "JniHost.h"
#include "RendererNatives.h"

#include "app/HostBridge.h"

#include "engine/Log.h"

#include <jni.h>

#ifndef ROVIX_ANDROID_HOST_CLASS
#error "ROVIX_ANDROID_HOST_CLASS names the host activity class, e.g. \"com/rovix/game/RovixActivity\""
#endif
#ifndef ROVIX_ANDROID_RENDERER_CLASS
#error "ROVIX_ANDROID_RENDERER_CLASS names the renderer class, e.g. \"com/rovix/game/RovixRenderer\""
#endif

namespace {

rovix::android::JniHost g_jniHost;

// A local reference to the class, or null (error cleared, one log line) when the app does not have it.
jclass findClass(JNIEnv* env, const char* name, const char* role) {
    jclass found = env->FindClass(name);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        found = nullptr;
    }
    if (!found)
        engine::log("android host: the %s class %s is not in the app", role, name);
    return found;
}

} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
        return JNI_ERR;
    rovix::android::JavaThreads::setVm(vm);
    if (jclass hostClass = findClass(env, ROVIX_ANDROID_HOST_CLASS, "host")) {
        g_jniHost.useClass(env, hostClass);
        env->DeleteLocalRef(hostClass);
    }
    setHost(&g_jniHost);
    if (jclass rendererClass = findClass(env, ROVIX_ANDROID_RENDERER_CLASS, "renderer")) {
        rovix::android::registerRendererNatives(env, rendererClass);
        env->DeleteLocalRef(rendererClass);
    }
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    setHost(nullptr);
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
        g_jniHost.useClass(env, nullptr);
    rovix::android::JavaThreads::setVm(nullptr);
}
