/*
 * Reads the settings from the store, writes them back and turns the difficulty mode into run
 * tuning. Both loadOtion and saveOtion end in setConfig, so a changed mode reaches the run
 * configuration as soon as it is saved. The static helpers work without loaded settings and fall
 * back to defaults.
 */
#include "screens/Option.h"

#include "Lib/common/UtilFunc.h"
#include "run/Config.h"

#include "engine/UserDefault.h"

#include <iterator>

Option* g_option = nullptr;

namespace {

struct ModeTuning {
    float adventTime;
    bool laneChange;
    float changeLaneProbability;
};

constexpr ModeTuning kModeTuning[] = {
    {1.75f, false, 0}, // easy
    {1.5f, true, 15},  // normal
    {1.25f, true, 25}, // hard
};
static_assert(std::size(kModeTuning) == Option::kModeCount);

// Indexed by mode. Renaming a key would cut players off from the best distance stored under it.
constexpr const char* kBestDistanceKeys[] = {"KEY_MAX_EASY_DISTANCE", "KEY_MAX_NORMAL_DISTANCE",
                                             "KEY_MAX_HARD_DISTANCE"};
static_assert(std::size(kBestDistanceKeys) == Option::kModeCount);

} // namespace

Option* Option::allocObject() {
    auto* option = new Option();
    option->loadOtion();
    return engine::autoreleased(option);
}

int Option::currentMode() {
    return modeOrDefault(g_option ? g_option->getMode() : kDefaultMode);
}

int Option::modeOrDefault(int mode) {
    return mode >= 0 && mode < kModeCount ? mode : kDefaultMode;
}

const char* Option::bestDistanceKey(int mode) {
    return mode >= 0 && mode < kModeCount ? kBestDistanceKeys[mode] : nullptr;
}

float Option::volumeOfSoundValue(int value) {
    if (value <= 0)
        return -1;
    if (value > 5)
        return 0;
    // Level 1 gives 0, level 3 gives (3 - 1) * 0.25 = 0.5 and level 5 gives 1.
    return (value - 1) * 0.25f;
}

void Option::playScreenMusic(const char* name, bool loop) {
    if (!g_option || g_option->getSoundValue() < 2)
        stopBackgroundMusic();
    else
        playBackgroundMusic(name, loop);
}

void Option::loadOtion() {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    _backLight = settings->getBoolForKey("backlight", false);
    _soundValue = settings->getIntegerForKey("sound", 3);
    _alwaysOnLcd = settings->getBoolForKey("alwaysonlcd", false);
    _mode = settings->getIntegerForKey("mode", -1);
    // -1 is the fallback of the read above, so it marks a store without a mode. The defaults are
    // saved at once, and the next start finds mode 1.
    if (_mode == -1) {
        _backLight = false;
        _soundValue = 3;
        _mode = kDefaultMode;
        saveOtion();
    }
    if (_soundValue > 0)
        setSoundAndEffectVolume(volumeOfSoundValue(_soundValue));
    setConfig();
}

void Option::saveOtion() {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setBoolForKey("backlight", _backLight);
    settings->setIntegerForKey("sound", _soundValue);
    settings->setBoolForKey("alwaysonlcd", _alwaysOnLcd);
    settings->setIntegerForKey("mode", _mode);
    setConfig();
}

void Option::setConfig() {
    if (!g_config)
        return;
    // A stored mode of 7, say, would index past the table; modeOrDefault turns it into 1, the row
    // with 1.5 and 15.
    const ModeTuning& tuning = kModeTuning[modeOrDefault(_mode)];
    g_config->setAdventTime(tuning.adventTime);
    g_config->setLaneChange(tuning.laneChange);
    g_config->setChangeLaneProbability(tuning.changeLaneProbability);
}
