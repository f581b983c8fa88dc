#pragma once

#include "engine/AudioBackend.h"

#include <string>
#include <vector>

namespace engine {

// One call that reached the silent backend.
struct AudioCall {
    // The Director's simulated seconds when the call was made.
    double seconds = 0;
    // The AudioEngine operation: "playBackgroundMusic", "stopBackgroundMusic", "setBackgroundMusicVolume",
    // "playEffect", "setEffectsVolume" or "stopAllEffects".
    std::string operation;
    std::string path;
    bool loop = false;
    float pitch = 1;
    float pan = 0;
    float gain = 1;
    // The volume set, for the two volume operations.
    float volume = 0;
    // For stopBackgroundMusic.
    bool releaseData = false;
};

// The backend of headless runs: plays nothing and records every call, so tests can read which sound started
// when. It knows no durations: music counts as playing until it is stopped, effects end at once.
class SilentAudioBackend : public AudioBackend {
public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override { return _musicPlaying; }
    void setMusicVolume(float volume) override;

    void playEffect(const std::string& path, const EffectDef& effect) override;
    void setEffectsVolume(float volume) override;
    void stopAllEffects() override;

    const std::vector<AudioCall>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }

private:
    AudioCall& record(const char* operation);

    std::vector<AudioCall> _calls;
    bool _musicPlaying = false;
};

} // namespace engine
