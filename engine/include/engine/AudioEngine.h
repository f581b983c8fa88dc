#pragma once

#include "engine/AudioBackend.h"

#include <memory>
#include <set>
#include <string>

namespace engine {

class SilentAudioBackend;

// Background music and sound effects, played by one backend chosen at start: SDL_mixer for a real device,
// or the silent backend, which records every call for headless runs and tests (the default).
//
// Paths are resolved by the caller: a full path or one relative to the working directory. A missing file
// plays as nothing, with one log line the first time it is asked for. Volumes are 0..1; values outside
// are clamped. Used from the frame thread.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Closes the backend (tests, the end of the program).
    static void destroyInstance();

    void useSilentBackend();
    // Opens the audio device; when it cannot open, logs one line and uses the silent backend. True when the
    // device is open.
    bool useSdlMixerBackend();
    // The silent backend's record of calls, or null while SDL_mixer plays.
    SilentAudioBackend* getSilentBackend() const;

    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _musicVolume; }

    void playEffect(const std::string& path, const EffectDef& effect = {});
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }
    void stopAllEffects();

private:
    AudioEngine();
    ~AudioEngine();
    // False, with one log line per path, when the file is not there.
    bool fileExists(const std::string& path);

    std::unique_ptr<AudioBackend> _backend;
    std::set<std::string> _missingFilesReported;
    float _musicVolume = 1;
    float _effectsVolume = 1;
};

} // namespace engine
