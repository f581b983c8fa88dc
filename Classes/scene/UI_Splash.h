#pragma once

#include "scene/UI_LayerColor.h"

namespace engine {
class Sprite;
}

// The maker splash: a white window with the maker's logo, shown while the sprite sheets load.
class UI_Splash : public UI_LayerColor {
public:
    static UI_Splash* allocObject();
    bool initObject();

    engine::Sprite* getLogo() const { return _logo; }

protected:
    void onEnter() override;
    void onExit() override;

private:
    UI_Splash() = default;
    engine::Sprite* _logo = nullptr; // child
};
