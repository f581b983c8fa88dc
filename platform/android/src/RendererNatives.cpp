#include "RendererNatives.h"

#include "JavaText.h"

#include "app/HostBridge.h"

#include "engine/Log.h"

#include <mutex>
#include <string>
#include <thread>

namespace rovix::android {

namespace {

// Whether the game runs, and on which thread. A callback from another thread holds the gate while it
// forwards (forwarding there only queues the call), so closeRendererCallbacks cannot take the game down
// under it. On the frame-loop thread the gate is let go first: the game may call its host, and the host
// may answer at once with another callback on the same thread.
std::mutex g_gate;
bool g_open = false;
std::thread::id g_frameThread;
int g_reportedChin = 0;

// Runs `forward` while the game runs; false when it does not.
template <class Forward> bool forwardWhileOpen(Forward forward) {
    std::unique_lock<std::mutex> lock(g_gate);
    if (!g_open)
        return false;
    if (std::this_thread::get_id() == g_frameThread)
        lock.unlock();
    forward();
    return true;
}

// The second parameter is the class for a static native and the object for an instance one.
void JNICALL nativeSetChin(JNIEnv*, jobject, jint chin) {
    std::unique_lock<std::mutex> lock(g_gate);
    // Kept for the next open too (the window reports its insets before the game has launched), and
    // forwarded under the gate, so that the reports of two threads reach the game in the order kept.
    g_reportedChin = static_cast<int>(chin);
    if (!g_open)
        return;
    if (std::this_thread::get_id() == g_frameThread)
        lock.unlock();
    hostSetChin(static_cast<int>(chin));
}

void JNICALL nativOnSignIn(JNIEnv* env, jobject, jstring playerId, jstring playerName) {
    const std::string id = toUtf8(env, playerId);
    if (env->ExceptionCheck())
        return; // out of memory: Java gets the error, the game no sign-in
    const std::string name = toUtf8(env, playerName);
    if (env->ExceptionCheck())
        return;
    if (!forwardWhileOpen([&id, &name] { hostSignIn(id.c_str(), name.c_str()); }))
        engine::log("android host: a sign-in arrived while the game is not running; it is dropped");
}

void JNICALL nativOnSignOut(JNIEnv*, jobject) {
    if (!forwardWhileOpen([] { hostSignOut(); }))
        engine::log("android host: a sign-out arrived while the game is not running; it is dropped");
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
    int chin = 0;
    {
        std::lock_guard<std::mutex> lock(g_gate);
        g_open = true;
        g_frameThread = std::this_thread::get_id();
        chin = g_reportedChin;
    }
    // A chin reported from another thread from here on is queued behind this one, so the newest wins.
    hostSetChin(chin);
}

void closeRendererCallbacks() {
    std::lock_guard<std::mutex> lock(g_gate);
    g_open = false;
}

} // namespace rovix::android
