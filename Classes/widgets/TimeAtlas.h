#pragma once

#include "widgets/ClockAtlas.h"

// The clock's digits, "num_time_N.png", with its blinking colon.
class TimeAtlas : public ClockAtlas {
public:
    static TimeAtlas* allocObject(const std::string& text);
    void initObject(const std::string& text);

private:
    TimeAtlas() = default;
};
