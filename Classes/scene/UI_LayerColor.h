#pragma once

#include "engine/Layer.h"

// The game's colour layer: the engine's, under the game's name.
class UI_LayerColor : public engine::LayerColor {
protected:
    UI_LayerColor() = default;
};
