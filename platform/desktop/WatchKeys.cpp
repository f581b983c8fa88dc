/*
 * Turns key events into calls of the root layer's button handlers. handle() maps the key to a
 * watch button, picks the press or the release as the moment to act, checks that a touch could
 * reach the button, and then has press() call the handler. Nothing is stored between events: each
 * decision rests on the event and the current state of g_gameScene.
 */
#include "WatchKeys.h"

#include "scene/GameScene.h"
#include "watch/UI_Watch.h"

namespace rovix::desktop {

namespace {

// The picture names the watch gives its buttons, which are also their node names.
const char* buttonName(WatchButton button) {
    switch (button) {
    case WatchButton::Left:
        return "watchbody_btn_left";
    case WatchButton::Right:
        return "watchbody_btn_right";
    case WatchButton::Option:
        return "watchbody_btn_options";
    case WatchButton::ItemShop:
        return "watchbody_btn_itemshop";
    }
    // Reached only by a value outside the enum, as each enumerator returns above.
    return "";
}

} // namespace

std::optional<WatchButton> WatchKeys::buttonOfKey(engine::KeyCode key) {
    switch (key) {
    case engine::KeyCode::LeftArrow:
    case engine::KeyCode::A:
    case engine::KeyCode::Select:
        return WatchButton::Left;
    case engine::KeyCode::RightArrow:
    case engine::KeyCode::D:
        return WatchButton::Right;
    case engine::KeyCode::O:
        return WatchButton::Option;
    case engine::KeyCode::I:
        return WatchButton::ItemShop;
    default:
        return std::nullopt;
    }
}

bool WatchKeys::firesOnPress(WatchButton button) {
    return button == WatchButton::Left || button == WatchButton::Right;
}

bool WatchKeys::buttonsReachable() {
    const GameScene* scene = g_gameScene;
    return scene && scene->getUiWatch() && scene->getPopupStatus() == POPUP_NONE && !scene->isBusy();
}

bool WatchKeys::handle(const engine::InputEvent& event) {
    const bool pressed = event.type == engine::InputEvent::Type::KeyPressed;
    if (!pressed && event.type != engine::InputEvent::Type::KeyReleased)
        return false;
    const std::optional<WatchButton> button = buttonOfKey(event.key);
    if (!button)
        return false;
    // For Left the two sides agree on the press, for Option on the release, so one keystroke fires
    // once. Select maps to Left but is held back during a run.
    if (firesOnPress(*button) == pressed && buttonsReachable() &&
        !(event.key == engine::KeyCode::Select && isRunOnTheRoad()))
        press(*button);
    // A watch key is used up even when nothing fired, so neither its other half nor a press under
    // a popup is passed on.
    return true;
}

bool WatchKeys::isRunOnTheRoad() {
    return g_gameScene && g_gameScene->getUiStatus() == UI_STATUS_PLAY;
}

void WatchKeys::press(WatchButton button) {
    GameScene* scene = g_gameScene;
    if (!scene)
        return;
    // The handler is called even if the button is not found; the sender is then null.
    engine::Node* sender =
        scene->getUiWatch() ? scene->getUiWatch()->findByName(buttonName(button)) : nullptr;
    switch (button) {
    case WatchButton::Left:
        scene->selectorLeftButton(sender);
        break;
    case WatchButton::Right:
        scene->selectorRightButton(sender);
        break;
    case WatchButton::Option:
        scene->selectorOptionButton(sender);
        break;
    case WatchButton::ItemShop:
        scene->selectorItemButton(sender);
        break;
    }
}

} // namespace rovix::desktop
