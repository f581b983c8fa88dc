#pragma once

#include "engine/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioEngine;

// Plays through SDL_mixer on the default audio device: music (MP3, OGG, WAV) and effects on 16 channels.
// Cannot: change an effect's pitch (SDL_mixer has no resampling per channel; the pitch is ignored).
// Effects stay decoded in memory for the life of the backend.
class SdlMixerAudioBackend : public AudioBackend {
public:
    // Opens the device; null, with the reason in `error`, when it cannot.
    static std::unique_ptr<SdlMixerAudioBackend> open(std::string& error);
    // Hands `audio` a backend on the device, once the backend `audio` had is closed; when the device cannot
    // open, logs one line and `audio` plays silently. True when the device is open.
    static bool playThrough(AudioEngine& audio);
    ~SdlMixerAudioBackend() override;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    void playEffect(const std::string& path, const EffectDef& effect) override;
    void setEffectsVolume(float volume) override;
    void stopAllEffects() override;

private:
    SdlMixerAudioBackend() = default;
    // The decoded effect, or null (logged once) when the file cannot be decoded.
    Mix_Chunk* effect(const std::string& path);
    void applyChannelVolume(int channel);

    Mix_Music* _music = nullptr;
    std::string _musicPath;
    // Every effect path asked for; null marks a file that failed to decode.
    std::map<std::string, Mix_Chunk*> _effects;
    // The gain of the effect last started on each channel.
    std::vector<float> _channelGains;
    float _effectsVolume = 1;
};

} // namespace engine
