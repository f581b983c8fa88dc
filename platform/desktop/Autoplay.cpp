#include "Autoplay.h"

#include "InputRouter.h"

#include "app/GameApp.h"
#include "app/HostBridge.h"
#include "data/User.h"
#include "scene/GameScene.h"

namespace rovix::desktop {

void Autoplay::beforeFrame(long frame) {
    GameScene* scene = g_gameScene;
    if (!scene || !scene->getUiWatch() || scene->getLoadingCount() > 0 || scene->getLoadingPopup())
        return;
    if (frame - _lastPress < kFramesBetweenPresses)
        return;
    const int popup = scene->getPopupStatus();
    const int ui = scene->getUiStatus();
    if (popup == POPUP_SIGN_IN) {
        _input.pressKey(engine::KeyCode::Back);
        signInGoogle(true);
    } else if (popup != POPUP_NONE) {
        _input.pressKey(engine::KeyCode::Back);
    } else if (ui == UI_STATUS_TITLE || ui == UI_STATUS_RESULT) {
        // Before the record is in, a start would only meet a notice.
        if (ui == UI_STATUS_TITLE && g_playerId && (!g_user || !g_user->isLoadedGameData()))
            return;
        _input.pressKey(engine::KeyCode::LeftArrow);
    } else if (ui == UI_STATUS_RATE) {
        _input.pressKey(engine::KeyCode::Back);
    } else {
        return;
    }
    _lastPress = frame;
}

} // namespace rovix::desktop
