/*
 * Builds the countdown row by handing ClockAtlas its own frame prefix and the blinking colon's
 * fixed position.
 */
#include "widgets/BatteryTimeAtlas.h"

BatteryTimeAtlas* BatteryTimeAtlas::allocObject(const std::string& text) {
    auto* atlas = new BatteryTimeAtlas();
    atlas->initObject(text);
    return engine::autoreleased(atlas);
}

void BatteryTimeAtlas::initObject(const std::string& text) {
    initClockAtlas(text, "num_countdown_", {59, 0});
}
