#pragma once

#include "engine/Node.h"

// What every screen inside the dial shares: its size (239 × 191 dial units) and the backlight switch.
class UI_DialScreen : public engine::Node {
public:
    // Shows the backlight layer exactly when `on` (a screen without one ignores it).
    virtual void setBackLightScreen(bool on) { _backLightOn = on; }
    bool isBackLightScreen() const { return _backLightOn; }

protected:
    UI_DialScreen() = default;
    // Content size (239, 191) × g_fExScale, anchor (0, 0).
    void initDialScreen();

private:
    bool _backLightOn = false;
};
