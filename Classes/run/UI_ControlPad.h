#pragma once

#include "engine/Node.h"

#include <string>
#include <vector>

namespace engine {
class Sprite;
}
class KmAtlas;

// The heads-up strip under the road: a ten-step speed gauge, the speed, a "max" sign at top speed, the
// distance, the level in the current mode and the mode's name. It shows what `g_config`, `g_user` and
// `g_option` hold when its owner asks it to refresh.
class UI_ControlPad : public engine::Node {
public:
    static constexpr float kBlinkSeconds = 1.5f;
    static constexpr int kBlinks = 5;

    static UI_ControlPad* allocObject();
    void initObject();

    // New gauge picture for the current speed, and a new flash over it that removes itself when its blink
    // ends.
    void reflashSpeedGage();
    void reflashSpeedAtlas();
    void reflashDistanceAtlas(bool blink);
    void reflashLevel();
    void showSpeedAtlas();
    void showDistanceAtlas();
    void slelectorFinishedFlash(engine::Node* flash);

    // "speedgage_NN.png" for a speed in whole km/h.
    static std::string gaugeFrameName(int speed);
    // The eleven gauge pictures from empty to full, which the start sequence and the title screen sweep.
    static std::vector<std::string> gaugeFrameNames();

    // Holds every element; the pad's content size is its size.
    engine::Node* getContainer() const { return _container; }
    engine::Sprite* getGauge() const { return _gauge; }
    // The newest flash, or null once it is gone.
    engine::Sprite* getFlash() const { return _flash; }
    engine::Sprite* getSpeedMax() const { return _speedMax; }
    KmAtlas* getSpeedAtlas() const { return _speedAtlas; }
    KmAtlas* getDistanceAtlas() const { return _distanceAtlas; }
    engine::Sprite* getLevelBox() const { return _levelBox; }
    KmAtlas* getLevelAtlas() const { return _levelAtlas; }
    engine::Sprite* getModeBox() const { return _modeBox; }

private:
    UI_ControlPad() = default;
    // Places a child of the container at a point in dial units.
    void place(engine::Node* node, engine::Vec2 anchor, float x, float y, int zOrder = 0);
    // A blink of 1.5 s with 5 blinks; one still running on the node is stopped first, so the node ends
    // visible.
    static void blink(engine::Node* node);

    engine::Node* _container = nullptr; // every pointer below is a child of the pad or the container
    engine::Sprite* _gauge = nullptr;
    engine::Sprite* _flash = nullptr;
    engine::Sprite* _speedMax = nullptr;
    KmAtlas* _speedAtlas = nullptr;
    KmAtlas* _distanceAtlas = nullptr;
    engine::Sprite* _levelBox = nullptr;
    KmAtlas* _levelAtlas = nullptr;
    engine::Sprite* _modeBox = nullptr;
};
