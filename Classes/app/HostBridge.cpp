#include "app/HostBridge.h"

#include "app/GameApp.h"
#include "app/Host.h"
#include "scene/GameScene.h"

#include "engine/ActionInstant.h"
#include "engine/Director.h"
#include "engine/Log.h"

#include <string>

namespace {

Host g_nullHost;
Host* g_host = nullptr;

// Runs `task` now when on the frame-loop thread, otherwise on the next frame. The platform calls back only
// while its frame loop runs (the Android renderer holds a gate for that); a callback that still comes when
// there is none is dropped, rather than making a frame loop on the caller's thread.
template <class Task> void onFrameThread(Task task) {
    engine::Director* director = engine::Director::peekInstance();
    if (!director) {
        engine::log("host callback without a running game: dropped");
        return;
    }
    if (director->isFrameThread())
        task();
    else
        director->runOnFrameThread(std::move(task));
}

GameApp* gameApp() {
    return static_cast<GameApp*>(engine::Application::getInstance());
}

} // namespace

void setHost(Host* host) {
    g_host = host;
}

Host* getHost() {
    return g_host ? g_host : &g_nullHost;
}

void submitReaderBoradScroe(int mode, float distance) {
    getHost()->submitReaderBoradScroe(mode, distance);
}

void setAlwaysOnLcd(bool on) {
    getHost()->setAlwayOnLcd(on);
}

void gotoGoogleGameService() {
    getHost()->gotoGoogleGameService();
}

void gotoGooglePlay() {
    getHost()->gotoGooglePlay();
}

void gotoGooglePlayForPackage(const char* packageId) {
    getHost()->gotoGooglePlayForPackage(packageId ? packageId : "");
}

void shareApp() {
    getHost()->shareApp();
}

bool isSignInGoogle() {
    return getHost()->isSignInGoogle();
}

void signInGoogle(bool fromUser) {
    if (GameScene* scene = g_gameScene)
        scene->runAction(engine::CallFunc::create([scene] { scene->showLoadingPopup(scene, nullptr); }));
    getHost()->signInGoogle(fromUser);
}

bool isLastLogin() {
    return getHost()->isLastLogin();
}

void hostSetChin(int chin) {
    onFrameThread([chin] {
        if (GameApp* app = gameApp())
            app->onApplyWindowInsets(chin);
    });
}

void hostSignIn(const char* playerId, const char* playerName) {
    std::string id = playerId ? playerId : "";
    std::string name = playerName ? playerName : "";
    onFrameThread([id, name] {
        if (GameApp* app = gameApp())
            app->onSignIn(id.c_str(), name.c_str());
    });
}

void hostSignOut() {
    onFrameThread([] {
        if (GameApp* app = gameApp())
            app->onSignOut();
    });
}
