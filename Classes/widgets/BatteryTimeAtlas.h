#pragma once

#include "widgets/ClockAtlas.h"

// The recharge countdown's digits, "num_countdown_N.png", with its blinking colon.
class BatteryTimeAtlas : public ClockAtlas {
public:
    static BatteryTimeAtlas* allocObject(const std::string& text);
    void initObject(const std::string& text);

private:
    BatteryTimeAtlas() = default;
};
