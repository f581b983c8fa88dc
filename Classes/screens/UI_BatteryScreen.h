#pragma once

#include "engine/Node.h"

// The battery panel under the dial: play energy, five units at most.
class UI_BatteryScreen : public engine::Node {
public:
    static constexpr int kMaxBatteryCount = 5;

    static UI_BatteryScreen* allocObject();

    int getBatteryCount() const;
    void setBatteryCount(int count);
    void reflashTime(engine::Node* sender) {}

private:
    UI_BatteryScreen() = default;
};
