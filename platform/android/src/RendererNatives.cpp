#include "RendererNatives.h"

#include "JavaText.h"

#include "HostBridge.h"

#include "engine/Log.h"

#include <atomic>
#include <string>

namespace rovix::android {

namespace {

std::atomic<bool> g_open{false};
std::atomic<int> g_reportedChin{0};

// The second parameter is the class for a static native and the object for an instance one.
void JNICALL nativeSetChin(JNIEnv*, jobject, jint chin) {
    // Stored before the gate is read, and the gate is opened before the chin is read: a report that races
    // with openRendererCallbacks is applied by one of the two (or by both: applying it twice is harmless).
    g_reportedChin = static_cast<int>(chin);
    if (g_open)
        hostSetChin(static_cast<int>(chin));
}

void JNICALL nativOnSignIn(JNIEnv* env, jobject, jstring playerId, jstring playerName) {
    if (!g_open) {
        engine::log("android host: a sign-in arrived while the game is not running; it is dropped");
        return;
    }
    const std::string id = toUtf8(env, playerId);
    const std::string name = toUtf8(env, playerName);
    hostSignIn(id.c_str(), name.c_str());
}

void JNICALL nativOnSignOut(JNIEnv*, jobject) {
    if (!g_open) {
        engine::log("android host: a sign-out arrived while the game is not running; it is dropped");
        return;
    }
    hostSignOut();
}

} // namespace

bool registerRendererNatives(JNIEnv* env, jclass rendererClass) {
    const JNINativeMethod methods[] = {
        {const_cast<char*>("nativeSetChin"), const_cast<char*>("(I)V"),
         reinterpret_cast<void*>(&nativeSetChin)},
        {const_cast<char*>("nativOnSignIn"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&nativOnSignIn)},
        {const_cast<char*>("nativOnSignOut"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&nativOnSignOut)},
    };
    if (env->RegisterNatives(rendererClass, methods, sizeof(methods) / sizeof(methods[0])) == 0)
        return true;
    env->ExceptionClear();
    engine::log(
        "android host: the renderer class does not declare nativeSetChin, nativOnSignIn and nativOnSignOut "
        "as the game expects; the host's callbacks will not reach the game");
    return false;
}

void openRendererCallbacks() {
    g_open = true;
    hostSetChin(g_reportedChin);
}

void closeRendererCallbacks() {
    g_open = false;
}

} // namespace rovix::android
