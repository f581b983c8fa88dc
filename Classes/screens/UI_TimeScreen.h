#pragma once

#include "engine/Node.h"

// The clock under the dial.
class UI_TimeScreen : public engine::Node {
public:
    static UI_TimeScreen* allocObject();

private:
    UI_TimeScreen() = default;
};
