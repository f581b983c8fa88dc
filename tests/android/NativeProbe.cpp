// Test-only natives of rovix.test.NativeProbe, compiled only into the JVM test's library: they boot a
// GameApp and a Director in the library, step frames, read back what the host's callbacks stored, and make
// the game call its host through the HostBridge functions, so the Java side can check both directions.

#include "JavaText.h"
#include "JniHost.h"
#include "RendererNatives.h"

#include "app/GameApp.h"
#include "app/HostBridge.h"

#include "engine/Director.h"
#include "engine/FrameStep.h"

#include <jni.h>

#include <atomic>
#include <cassert>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using rovix::android::toUtf8;

namespace {

// The real GameApp, counting the host callbacks it gets and those that did not run on the frame thread.
class ProbeGameApp : public GameApp {
public:
    void onApplyWindowInsets(int chin) override {
        note();
        GameApp::onApplyWindowInsets(chin);
    }
    void onSignIn(const char* playerId, const char* playerName) override {
        note();
        GameApp::onSignIn(playerId, playerName);
    }
    void onSignOut() override {
        note();
        ++signOuts;
        GameApp::onSignOut();
    }

    int signOuts = 0;
    std::atomic<int> offFrameThread{0};

private:
    void note() {
        if (!engine::Director::getInstance()->isFrameThread())
            ++offFrameThread;
    }
};

std::unique_ptr<ProbeGameApp> g_app;

jbyteArray toBytes(JNIEnv* env, const std::string& text) {
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    if (bytes)
        env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                                reinterpret_cast<const jbyte*>(text.data()));
    return bytes;
}

jbyteArray toBytes(JNIEnv* env, const std::optional<std::string>& text) {
    return text ? toBytes(env, *text) : nullptr;
}

std::string fromBytes(JNIEnv* env, jbyteArray bytes) {
    if (!bytes)
        return {};
    std::string text(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte*>(text.data()));
    return text;
}

constexpr const char* kHostMethods[] = {"submitReaderBoradScroe",
                                        "setAlwayOnLcd",
                                        "gotoGoogleGameService",
                                        "gotoGooglePlay",
                                        "gotoGooglePlayForPackage",
                                        "shareApp",
                                        "signInGoogle",
                                        "isSignInGoogle",
                                        "isLastLogin",
                                        "getCurrentLanguage",
                                        "getServerToken"};

bool isHostMethod(const std::string& name) {
    for (const char* method : kHostMethods)
        if (name == method)
            return true;
    return false;
}

struct HostCallArgs {
    int mode = 0;
    float distance = 0;
    bool flag = false;
    std::string text;
};

// Makes the game call its host the way the game does: through the HostBridge functions, the language
// through the application, the token through the host as the request layer asks for it. False for a
// name it does not know (kHostMethods).
bool callHost(const std::string& method, const HostCallArgs& args, std::string* textAnswer = nullptr,
              bool* booleanAnswer = nullptr) {
    if (!isHostMethod(method))
        return false;
    std::string text;
    bool answer = false;
    if (method == "submitReaderBoradScroe")
        submitReaderBoradScroe(args.mode, args.distance);
    else if (method == "setAlwayOnLcd")
        setAlwaysOnLcd(args.flag);
    else if (method == "gotoGoogleGameService")
        gotoGoogleGameService();
    else if (method == "gotoGooglePlay")
        gotoGooglePlay();
    else if (method == "gotoGooglePlayForPackage")
        gotoGooglePlayForPackage(args.text.c_str());
    else if (method == "shareApp")
        shareApp();
    else if (method == "signInGoogle")
        signInGoogle(args.flag);
    else if (method == "isSignInGoogle")
        answer = isSignInGoogle();
    else if (method == "isLastLogin")
        answer = isLastLogin();
    else if (method == "getCurrentLanguage")
        text = engine::Application::getInstance()->getCurrentLanguageTag();
    else if (method == "getServerToken")
        text = getHost()->getServerToken();
    if (textAnswer)
        *textAnswer = text;
    if (booleanAnswer)
        *booleanAnswer = answer;
    return true;
}

void throwIllegalArgument(JNIEnv* env, const std::string& method) {
    if (jclass type = env->FindClass("java/lang/IllegalArgumentException"))
        env->ThrowNew(type, ("no host method " + method).c_str());
}

void throwIllegalState(JNIEnv* env, const char* what) {
    if (jclass type = env->FindClass("java/lang/IllegalStateException"))
        env->ThrowNew(type, what);
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_rovix_test_NativeProbe_nativeTestBoot(JNIEnv* env, jclass) {
    assert(!g_app && "booted twice");
    // A Director left from before was made by a callback that reached a game already gone.
    if (engine::Director::peekInstance()) {
        throwIllegalState(env, "a Director exists before the game starts");
        return;
    }
    engine::Director::getInstance(); // the calling thread becomes the frame thread
    g_app = std::make_unique<ProbeGameApp>();
    rovix::android::openRendererCallbacks(); // as the app's frame loop does once the game has launched
}

JNIEXPORT void JNICALL Java_rovix_test_NativeProbe_nativeTestShutdown(JNIEnv*, jclass) {
    rovix::android::closeRendererCallbacks();
    engine::Director::destroyInstance();
    g_app.reset();
    g_playerId.reset();
    g_playerName.reset();
    g_chin = 0;
}

JNIEXPORT void JNICALL Java_rovix_test_NativeProbe_nativeTestStepFrame(JNIEnv*, jclass) {
    engine::Director::getInstance()->mainLoop(engine::kFrameSeconds, false);
}

JNIEXPORT void JNICALL Java_rovix_test_NativeProbe_nativeTestUseHost(JNIEnv* env, jclass, jclass hostClass) {
    auto* host = dynamic_cast<rovix::android::JniHost*>(getHost());
    assert(host && "JNI_OnLoad installs the JNI host");
    if (host)
        host->useClass(env, hostClass);
}

JNIEXPORT jint JNICALL Java_rovix_test_NativeProbe_nativeTestChin(JNIEnv*, jclass) {
    return g_chin;
}

JNIEXPORT jbyteArray JNICALL Java_rovix_test_NativeProbe_nativeTestPlayerId(JNIEnv* env, jclass) {
    return toBytes(env, g_playerId);
}

JNIEXPORT jbyteArray JNICALL Java_rovix_test_NativeProbe_nativeTestPlayerName(JNIEnv* env, jclass) {
    return toBytes(env, g_playerName);
}

JNIEXPORT jint JNICALL Java_rovix_test_NativeProbe_nativeTestSignOuts(JNIEnv*, jclass) {
    return g_app ? g_app->signOuts : 0;
}

JNIEXPORT jint JNICALL Java_rovix_test_NativeProbe_nativeTestCallbacksOffFrameThread(JNIEnv*, jclass) {
    return g_app ? g_app->offFrameThread.load() : 0;
}

JNIEXPORT void JNICALL Java_rovix_test_NativeProbe_nativeTestCallHost(JNIEnv* env, jclass, jstring method,
                                                                      jint mode, jfloat distance,
                                                                      jboolean flag, jbyteArray utf8Text) {
    const std::string name = toUtf8(env, method);
    const HostCallArgs args{mode, distance, flag == JNI_TRUE, fromBytes(env, utf8Text)};
    if (!callHost(name, args))
        throwIllegalArgument(env, name);
}

JNIEXPORT jboolean JNICALL Java_rovix_test_NativeProbe_nativeTestAskHost(JNIEnv* env, jclass, jstring query) {
    const std::string name = toUtf8(env, query);
    bool answer = false;
    if (!callHost(name, {}, nullptr, &answer))
        throwIllegalArgument(env, name);
    return answer ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jbyteArray JNICALL Java_rovix_test_NativeProbe_nativeTestAskHostText(JNIEnv* env, jclass,
                                                                               jstring query) {
    const std::string name = toUtf8(env, query);
    std::string answer;
    if (!callHost(name, {}, &answer)) {
        throwIllegalArgument(env, name);
        return nullptr;
    }
    return toBytes(env, answer);
}

// `times` calls in one native frame, on this thread or on a new native thread that Java never saw:
// call i passes mode i % 3, distance i + 0.5 and flag (i is even).
JNIEXPORT void JNICALL Java_rovix_test_NativeProbe_nativeTestCallHostRepeatedly(
    JNIEnv* env, jclass, jstring method, jbyteArray utf8Text, jint times, jboolean onNativeThread) {
    const std::string name = toUtf8(env, method);
    const std::string text = fromBytes(env, utf8Text);
    if (!isHostMethod(name)) {
        throwIllegalArgument(env, name);
        return;
    }
    const auto calls = [name, text, times] {
        for (int i = 0; i < times; ++i)
            callHost(name, {i % 3, static_cast<float>(i) + 0.5f, i % 2 == 0, text});
    };
    if (onNativeThread == JNI_TRUE)
        std::thread(calls).join();
    else
        calls();
}

} // extern "C"
