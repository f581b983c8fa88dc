/*
 * Plays the game through the InputRouter, entering each action as a key press or a touch. Before a
 * frame, beforeFrame reads the scene's UI and popup status, steers the car if a run is on screen
 * with no popup, and then makes at most one menu press per kFramesBetweenPresses frames. Steering
 * has a limit of its own, one pass per traffic tick, so the menu gap does not slow it. Between
 * frames it remembers just the frame of the last menu press and the screen and tick last steered.
 */
#include "Autoplay.h"

#include "InputRouter.h"

#include "app/GameApp.h"
#include "data/BaseData.h"
#include "data/User.h"
#include "popups/Popup_SignIn.h"
#include "popups/Popup_UseContinueItem.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "watch/UI_Watch.h"
#include "widgets/UI_Button.h"

#include "engine/Menu.h"

#include <cstdlib>

namespace rovix::desktop {

void Autoplay::beforeFrame(long frame) {
    GameScene* scene = g_gameScene;
    // Until the catalog is in, a press could only be refused.
    if (!scene || !scene->getUiWatch() || scene->isBusy() || !g_baseData || !g_baseData->isAllResponsed())
        return;
    const int popup = scene->getPopupStatus();
    const int ui = scene->getUiStatus();
    if (ui == UI_STATUS_PLAY && popup == POPUP_NONE)
        if (const UI_PlayScreen* play = scene->getUiWatch()->getUiPlayScreen())
            steer(*play);
    // _lastPress starts at minus the gap, so frame 0 may already press: 0 - (-30) = 30, which is
    // not below 30.
    if (frame - _lastPress < kFramesBetweenPresses)
        return;
    if (popup != POPUP_NONE) {
        // Leaving here keeps _lastPress as it was, so a button still dropping in is tried again on
        // the next frame, not 30 frames later.
        if (!answerPopup(*scene))
            return;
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

bool Autoplay::answerPopup(const GameScene& scene) {
    const engine::Node* popup = nullptr;
    if (scene.getPopupStatus() == POPUP_SIGN_IN)
        popup = scene.getSignInPopup();
    else if (scene.getPopupStatus() == POPUP_USE_CONTINUE_ITEM)
        popup = scene.getUseContinueItemPopup();
    if (!popup) {
        _input.pressKey(engine::KeyCode::Back);
        return true;
    }
    const auto* yes = dynamic_cast<const UI_Button*>(popup->findByName("yes"));
    // Until the button has dropped in and its press flash is over, a touch would miss it.
    if (!yes || !yes->getMenu()->isVisible() || yes->getNumberOfRunningActions() > 0)
        return false;
    tap(*yes);
    return true;
}

void Autoplay::tap(const UI_Button& button) {
    const engine::Size size = button.getContentSize();
    engine::InputEvent touch;
    touch.location = button.convertToWorldSpace({size.width / 2, size.height / 2});
    touch.type = engine::InputEvent::Type::TouchBegan;
    _input.handle(touch);
    touch.type = engine::InputEvent::Type::TouchEnded;
    _input.handle(touch);
}

int Autoplay::safeLane(const UI_PlayScreen& play) {
    constexpr int kBottomRow = UI_PlayScreen::kRows - 1;
    const int lane = play.getCarPosition();
    if (play.isEmptPosition(lane, kBottomRow))
        return lane;
    int best = lane;
    int bestScore = -1;
    for (int candidate = 0; candidate < UI_PlayScreen::kLanes; ++candidate) {
        if (!play.isEmptPosition(candidate, kBottomRow))
            continue;
        // Fewer presses first, then a free cell above.
        const int score = 10 * (UI_PlayScreen::kLanes - std::abs(candidate - lane)) +
                          (play.isEmptPosition(candidate, kBottomRow - 1) ? 1 : 0);
        // A lane of distance weighs 10 and the free cell above 1, so the upper row decides only
        // between lanes equally far away. On a full tie the strict comparison keeps the lower
        // lane. With no free lane, `best` stays the car's own and nothing is pressed.
        if (score > bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

void Autoplay::steer(const UI_PlayScreen& play) {
    if (&play == _steeredScreen && play.getTrafficTicks() == _steeredTick)
        return;
    _steeredScreen = &play;
    _steeredTick = play.getTrafficTicks();
    const int target = safeLane(play);
    // Counts the presses in a local lane instead of rereading the car: from lane 0 to 2 it sends
    // RightArrow twice within this frame.
    for (int lane = play.getCarPosition(); lane != target; lane += lane < target ? 1 : -1)
        _input.pressKey(lane < target ? engine::KeyCode::RightArrow : engine::KeyCode::LeftArrow);
}

} // namespace rovix::desktop
