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
    // The mode a new player starts in.
    static constexpr int kDefaultMode = 1;
    // The mode of the loaded settings; the default mode while no settings are loaded.
    static int currentMode();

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
