/*
 * Creates the run configuration with its starting values: no speed, no distance, and lane changes
 * switched on.
 */
#include "run/Config.h"

Config* g_config = nullptr;

Config* Config::allocObject() {
    auto* config = new Config();
    config->initObject();
    return engine::autoreleased(config);
}

void Config::initObject() {
    setAdventTime(1.5f);
    setLaneChange(true);
    setCurrentSpeed(0);
    setDistance(0);
    setChangeLaneProbability(15);
}
