#pragma once

#include "engine/Ref.h"

// The tuning of a run and its two live values, the speed (km/h) and the distance driven (km).
class Config : public engine::Ref {
public:
    static Config* allocObject();
    void initObject();

    void setAdventTime(float seconds) { _adventTime = seconds; }
    void setLaneChange(bool laneChange) { _laneChange = laneChange; }
    void setCurrentSpeed(float speed) { _currentSpeed = speed; }
    void setDistance(float distance) { _distance = distance; }
    void setChangeLaneProbability(float percent) { _changeLaneProbability = percent; }

    float getCurrentSpeed() const { return _currentSpeed; }
    float getDistance() const { return _distance; }
    bool isLaneChange() const { return _laneChange; }
    float getChangeLaneProbability() const { return _changeLaneProbability; }

private:
    Config() = default;

    float _adventTime = 0; // kept per mode; nothing reads it
    bool _laneChange = false;
    float _currentSpeed = 0;
    float _distance = 0;
    float _changeLaneProbability = 0;
};

// The run configuration of the current root layer; null between root layers.
extern Config* g_config;
