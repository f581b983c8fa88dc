#pragma once

#include "engine/Node.h"

namespace engine {
class Sprite;
}

// What every screen inside the dial shares: its size (239 × 191 dial units), the liquid-crystal backdrop
// and the backlight switch.
class UI_DialScreen : public engine::Node {
public:
    // Shows the backlight layer exactly when `on` (a screen without one ignores it).
    virtual void setBackLightScreen(bool on);
    // Whether the backlight layer is shown; false on a screen without one.
    bool isBackLightScreen() const;
    engine::Sprite* getBackdrop() const { return _backdrop; }
    engine::Sprite* getBackLightLayer() const { return _backLight; }

protected:
    UI_DialScreen() = default;
    // Content size (239, 191) × g_fExScale, anchor (0, 0).
    void initDialScreen();
    // The backdrop: tiles of "bg_normal.png" wide enough for the watch's middle part, with the backlight
    // tiles over them, centred on the screen's bottom edge; then follows the backlight option.
    void buildBackdrop(float middleWidth);
    // The road layer of a still screen: an empty node 501 dial units wide and as tall as the backdrop,
    // centred on the screen's bottom edge; it holds the roadside lines (and on some screens the menu).
    engine::Node* addRoadLayer();
    // The width of the watch's middle part, for screens made after the watch.
    static float watchMiddleWidth();

private:
    // Plain references into the graph: the backdrop is this screen's child, the backlight layer the
    // backdrop's.
    engine::Sprite* _backdrop = nullptr;
    engine::Sprite* _backLight = nullptr;
};
