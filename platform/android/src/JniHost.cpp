/*
 * Forwards the game's host calls to static Java methods of one class. Each public call goes
 * through callStatic, directly or by way of callVoid, askBoolean or askText, with a lambda that
 * makes the typed JNI call. callStatic does the shared work around it: it takes the class and the
 * thread's env, opens a local frame, looks the method up, clears exceptions and closes the frame.
 * useClass must have supplied a class before anything reaches Java.
 */
#include "JniHost.h"

#include "JavaText.h"
#include "JavaThreads.h"

#include "engine/Log.h"

namespace rovix::android {

namespace {

// Clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env) {
    // Most JNI functions must not be called while an exception is pending, so one left behind
    // would spoil the next host call.
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

// Room for the local references one call makes: an argument and an answer.
constexpr jint kLocalReferencesPerCall = 4;

} // namespace

void JniHost::useClass(JNIEnv* env, jclass hostClass) {
    jclass global = hostClass ? static_cast<jclass>(env->NewGlobalRef(hostClass)) : nullptr;
    // The new reference is published before the old one is deleted, so a call that starts later
    // cannot load the deleted one.
    if (jclass old = _hostClass.exchange(global))
        env->DeleteGlobalRef(old);
}

template <class Call> bool JniHost::callStatic(const char* name, const char* signature, Call&& call) {
    jclass hostClass = _hostClass.load();
    if (!hostClass) {
        engine::log("android host: no host class; %s is not called", name);
        return false;
    }
    JNIEnv* env = JavaThreads::currentEnv();
    if (!env)
        return false;
    // Every local reference made for the call (arguments, the answer) is freed with this frame. That
    // matters on the frame-loop thread: a native thread frees its local references only when it detaches.
    if (env->PushLocalFrame(kLocalReferencesPerCall) != 0) {
        // A failed PushLocalFrame leaves an OutOfMemoryError pending and no frame to pop.
        clearException(env);
        engine::log("android host: no room for the references of %s", name);
        return false;
    }
    bool answered = false;
    jmethodID method = env->GetStaticMethodID(hostClass, name, signature);
    // The exception test comes first so that it runs even for a null method: a failed lookup
    // leaves NoSuchMethodError pending.
    if (clearException(env) || !method) {
        engine::log("android host: the host has no static method %s %s", name, signature);
    } else {
        call(env, hostClass, method);
        answered = !clearException(env);
        if (!answered)
            engine::log("android host: %s threw; its answer is ignored", name);
    }
    // Both branches come here, to match the push. Null means that no local reference outlives the
    // frame, so a lambda must copy what it needs into C++ values.
    env->PopLocalFrame(nullptr);
    return answered;
}

void JniHost::callVoid(const char* name) {
    callStatic(name, "()V",
               [](JNIEnv* env, jclass cls, jmethodID method) { env->CallStaticVoidMethod(cls, method); });
}

bool JniHost::askBoolean(const char* name) {
    jboolean answer = JNI_FALSE;
    const bool answered = callStatic(name, "()Z", [&answer](JNIEnv* env, jclass cls, jmethodID method) {
        answer = env->CallStaticBooleanMethod(cls, method);
    });
    // The value returned by a method that threw means nothing, so it counts only when the call was
    // answered.
    return answered && answer == JNI_TRUE;
}

std::string JniHost::askText(const char* name) {
    std::string text;
    callStatic(name, "()Ljava/lang/String;", [&text](JNIEnv* env, jclass cls, jmethodID method) {
        auto answer = static_cast<jstring>(env->CallStaticObjectMethod(cls, method));
        // toUtf8 makes JNI calls of its own, which are not allowed with an exception pending. The
        // exception is left for callStatic to clear and log.
        if (!env->ExceptionCheck())
            text = toUtf8(env, answer);
    });
    return text;
}

void JniHost::submitReaderBoradScroe(int mode, float distance) {
    callStatic(
        "submitReaderBoradScroe", "(IF)V", [mode, distance](JNIEnv* env, jclass cls, jmethodID method) {
            env->CallStaticVoidMethod(cls, method, static_cast<jint>(mode), static_cast<jfloat>(distance));
        });
}

void JniHost::setAlwayOnLcd(bool on) {
    callStatic("setAlwayOnLcd", "(Z)V", [on](JNIEnv* env, jclass cls, jmethodID method) {
        env->CallStaticVoidMethod(cls, method, static_cast<jboolean>(on ? JNI_TRUE : JNI_FALSE));
    });
}

void JniHost::gotoGoogleGameService() {
    callVoid("gotoGoogleGameService");
}

void JniHost::gotoGooglePlay() {
    callVoid("gotoGooglePlay");
}

void JniHost::gotoGooglePlayForPackage(const std::string& packageId) {
    callStatic("gotoGooglePlayForPackage", "(Ljava/lang/String;)V",
               [&packageId](JNIEnv* env, jclass cls, jmethodID method) {
                   // Made inside the lambda so that the string belongs to callStatic's local frame
                   // and needs no DeleteLocalRef.
                   jstring text = newJavaString(env, packageId);
                   if (!text)
                       return; // out of memory: the pending error is cleared and logged by callStatic
                   env->CallStaticVoidMethod(cls, method, text);
               });
}

void JniHost::shareApp() {
    callVoid("shareApp");
}

bool JniHost::isSignInGoogle() {
    return askBoolean("isSignInGoogle");
}

void JniHost::signInGoogle(bool fromUser) {
    callStatic("signInGoogle", "(Z)V", [fromUser](JNIEnv* env, jclass cls, jmethodID method) {
        env->CallStaticVoidMethod(cls, method, static_cast<jboolean>(fromUser ? JNI_TRUE : JNI_FALSE));
    });
}

bool JniHost::isLastLogin() {
    return askBoolean("isLastLogin");
}

std::string JniHost::getCurrentLanguage() {
    return askText("getCurrentLanguage");
}

std::string JniHost::getServerToken() {
    return askText("getServerToken");
}

} // namespace rovix::android
