#pragma once

#include "engine/AudioBackend.h"

#include <memory>
#include <set>
#include <string>

namespace engine {

class SilentAudioBackend;

// Background music and sound effects, played by the backend whoever builds the app hands it (the SDL_mixer
// one for a real device), or by the silent backend, which records every call for headless runs and tests
// (the default).
//
// Paths are resolved by the caller: a full path or one relative to the working directory. A missing file
// plays as nothing, with one log line the first time it is asked for. Volumes are 0..1; values outside
// are clamped. Used from the frame thread.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Closes the backend (tests, the end of the program).
    static void destroyInstance();

    // Plays through `backend` from now on, at the volumes set so far; null is a new silent backend, whose
    // record starts empty. The old backend closes as the new one takes over.
    void useBackend(std::unique_ptr<AudioBackend> backend);
    void useSilentBackend() { useBackend(nullptr); }
    // The silent backend's record of calls, or null while another backend plays.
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
