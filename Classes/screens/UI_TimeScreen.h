#pragma once

#include "engine/Node.h"

#include <string>

namespace engine {
class Sprite;
}

// The clock under the dial: the local time in 12-hour form as liquid-crystal digits, with an AM and a PM
// mark of which the current one is bright. Refreshes itself every second.
class TimeAtlas;

class UI_TimeScreen : public engine::Node {
public:
    static UI_TimeScreen* allocObject();

    void reflashTime(engine::Node* sender);
    const std::string& getTimeText() const { return _text; }
    engine::Sprite* getAmMark() const { return _amMark; }
    engine::Sprite* getPmMark() const { return _pmMark; }
    TimeAtlas* getDigits() const { return _digits; }

private:
    UI_TimeScreen() = default;
    void initObject();
    void showMarks(bool isAm);

    std::string _text;
    // Plain references to children.
    engine::Sprite* _amMark = nullptr;
    engine::Sprite* _pmMark = nullptr;
    TimeAtlas* _digits = nullptr;
};
