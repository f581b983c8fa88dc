#pragma once

#include "engine/Ref.h"

// The player's settings: backlight, sound level 0..5, always-on screen and difficulty mode (0 easy,
// 1 normal, 2 hard). Loaded when the root layer is set up; the mode sets the run configuration.
class Option : public engine::Ref {
public:
    static Option* allocObject();

    void loadOtion();
    void saveOtion();
    void setConfig();

    bool isOnBackLight() const { return _backLight; }
    void setBackLight(bool on) { _backLight = on; }
    int getSoundValue() const { return _soundValue; }
    void setSoundValue(int value) { _soundValue = value; }
    bool isAlwaysOnLcd() const { return _alwaysOnLcd; }
    void setAlwaysOnLcd(bool on) { _alwaysOnLcd = on; }
    int getMode() const { return _mode; }
    void setMode(int mode) { _mode = mode; }
    // The difficulty modes are 0..kModeCount - 1; a new player starts in the default mode.
    static constexpr int kModeCount = 3;
    static constexpr int kDefaultMode = 1;
    // The mode to play and show: the mode of the loaded settings, or the default mode while none are
    // loaded or the stored mode is not 0..2 (such a value stays stored until the player picks a mode).
    // Every reader of the mode goes through this, so runs, levels, pictures and rankings agree.
    static int currentMode();
    // `mode` when it is 0..2, else the default mode.
    static int modeOrDefault(int mode);
    // The settings key of a mode's best distance, or null for another mode.
    static const char* bestDistanceKey(int mode);

    // The music and effects volume of a sound level; negative for "leave the volume as it is".
    static float volumeOfSoundValue(int value);
    // A screen's music: played from sound level 2 on; at levels 0 and 1, or with no settings loaded, the
    // music stops instead.
    static void playScreenMusic(const char* name, bool loop);

private:
    Option() = default;

    bool _backLight = false;
    int _soundValue = 3;
    bool _alwaysOnLcd = false;
    int _mode = -1;
};

extern Option* g_option;
