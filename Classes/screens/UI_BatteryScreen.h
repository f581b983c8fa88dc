#pragma once

#include "engine/Node.h"

#include <array>
#include <string>

namespace engine {
class Sprite;
}

// The battery panel under the dial: play energy, five units at most, one unit back every 300 s, also while
// the app is closed. It keeps the count and the time the next unit charges from in the settings store
// (as decimal text), refreshes itself every second and shows three status icons, a countdown to the next
// unit and five cells, the charging one filling from left to right.
class BatteryTimeAtlas;

class UI_BatteryScreen : public engine::Node {
public:
    static constexpr long kMaxBatteryCount = 5;
    static constexpr long kRechargeSeconds = 300; // per unit

    static UI_BatteryScreen* allocObject();

    // Reads the stored count (a stored negative count counts as 0, a text that is not a number as 5).
    long getBatteryCount();
    // Keeps and stores the count.
    void setBatteryCount(long count);
    // Reads the stored time the next unit charges from (0, also for a text that is not a number: never).
    long getLastStartTimeNow();
    void setLastStartTime(long seconds);
    // The recharge step: adds the units charged since the last time to *count (at most 5), moves the last
    // time and the remaining seconds on, and gives the countdown text "mm:ss". A last time later than now
    // (a clock set back) counts as now, so the countdown never shows more than one period.
    std::string getRemainTimeString(long* count);
    // Recharges, redraws and stores both keys; runs every second.
    void reflashTime(engine::Node* sender);
    void reflashBatteryCount();
    void reflashStatusIcon();

    long getCount() const { return _count; }
    long getRemainingSeconds() const { return _remaining; }
    const std::string& getCountdownText() const { return _countdownText; }
    BatteryTimeAtlas* getCountdown() const { return _countdown; }
    // The fill of cell 0..4 in percent.
    float getCellFill(int cell) const;

private:
    UI_BatteryScreen() = default;
    void initObject();
    void buildStatusRow(engine::Sprite* container);
    void buildCells(engine::Sprite* container);

    long _count = kMaxBatteryCount;
    long _lastTime = 0;  // seconds since the epoch
    long _remaining = 0; // seconds until the next unit; 0 while full
    std::string _countdownText;
    // Plain references to children.
    BatteryTimeAtlas* _countdown = nullptr;
    std::array<engine::Sprite*, kMaxBatteryCount> _cells{};
    engine::Sprite* _unlimitedIcon = nullptr;
    engine::Sprite* _fullIcon = nullptr;
    engine::Sprite* _chargingIcon = nullptr;
};
