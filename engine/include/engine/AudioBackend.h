#pragma once

#include <string>

namespace engine {

// How one sound effect is played.
struct EffectDef {
    bool loop = false;
    // Playback speed: 1 is the recorded pitch.
    float pitch = 1;
    // -1 is all left, 0 the centre, 1 all right.
    float pan = 0;
    // 0..1, multiplied by the effects volume.
    float gain = 1;
};

// The seam between the AudioEngine and a sound system. The AudioEngine checks the calls (files exist,
// volumes lie in 0..1) before a backend sees them. Paths are full or relative to the working directory.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Replaces any music that was playing.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    // releaseData frees the decoded music; otherwise playing the same file again reuses it.
    virtual void stopMusic(bool releaseData) = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual void playEffect(const std::string& path, const EffectDef& effect) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void stopAllEffects() = 0;
};

} // namespace engine
