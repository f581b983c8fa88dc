/*
 * Builds the clock row by handing ClockAtlas its own frame prefix and colon position.
 */
#include "widgets/TimeAtlas.h"

TimeAtlas* TimeAtlas::allocObject(const std::string& text) {
    auto* atlas = new TimeAtlas();
    atlas->initObject(text);
    return engine::autoreleased(atlas);
}

void TimeAtlas::initObject(const std::string& text) {
    initClockAtlas(text, "num_time_", {116, 6});
}
