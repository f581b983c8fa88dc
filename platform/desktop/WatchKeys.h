#pragma once

#include "engine/Input.h"

#include <optional>

namespace rovix::desktop {

// The watch buttons that keys press.
enum class WatchButton { Left, Right, Option, ItemShop };

// Keys press the watch's buttons through the handlers the buttons call: Left/A → left, Right/D → right,
// O → options, I → item shop; Select (a controller's confirm button) → left on the menus only, as steering
// is the d-pad's. The left and right buttons fire on touch-down, so their keys fire on press;
// the others fire on release, and so do their keys. Like a finger, a key reaches the buttons only while
// they can be touched: the watch is up, no popup covers it and the game is not busy (GameScene::isBusy).
class WatchKeys {
public:
    static std::optional<WatchButton> buttonOfKey(engine::KeyCode key);
    static bool firesOnPress(WatchButton button);
    // Whether a touch could reach the watch buttons now.
    static bool buttonsReachable();
    // Whether a run is under way, where the arrow buttons steer.
    static bool isRunOnTheRoad();
    // Handles a key event of a watch key; false when the key is no watch key (the caller passes it on).
    static bool handle(const engine::InputEvent& event);
    // Calls the button's handler on the root layer, with the button (when it is in the scene) as sender.
    static void press(WatchButton button);
};

} // namespace rovix::desktop
