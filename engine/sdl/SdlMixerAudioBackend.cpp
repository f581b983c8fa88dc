/*
 * Plays music and sound effects through SDL_mixer. playThrough() moves an AudioEngine onto the
 * device, with open() taking the audio subsystem, device and channels in turn and the destructor
 * giving them back. One music track is loaded at a time, while decoded effects stay cached by path
 * until destruction. Each mixer channel keeps the gain of the effect last started on it, so that a
 * new overall effects volume can be applied to sounds already playing.
 */
#include "engine/sdl/SdlMixerAudioBackend.h"

#include "engine/AudioEngine.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace engine {

namespace {

constexpr int kSampleRateHz = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferSamples = 1024;
constexpr int kEffectChannels = 16;

// Scales a volume to SDL_mixer's range, whose top is 128, rounding to the nearest step: 0.5 gives
// 64.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kSampleRateHz, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferSamples) != 0) {
        error = Mix_GetError();
        // No object exists yet whose destructor would undo the subsystem start.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Decoders load on demand too; initialising MP3 here only reports a missing one early.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        log("audio: SDL_mixer has no MP3 decoder: %s", Mix_GetError());
    std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    // The vector is as long as the number of channels SDL_mixer granted; playEffect() and
    // setEffectsVolume() take their bounds from it.
    backend->_channelGains.assign(static_cast<size_t>(Mix_AllocateChannels(kEffectChannels)), 1.0f);
    return backend;
}

bool SdlMixerAudioBackend::playThrough(AudioEngine& audio) {
    audio.useSilentBackend(); // a device the old backend holds is free before this one opens
    std::string error;
    std::unique_ptr<SdlMixerAudioBackend> backend = open(error);
    if (!backend) {
        log("audio: cannot open the audio device (%s); playing silently", error.c_str());
        return false;
    }
    audio.useBackend(std::move(backend));
    return true;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Playback stops first, then the music and chunks are freed while the mixer is still open, and
    // the device closes after them.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    if (_music)
        Mix_FreeMusic(_music);
    for (auto& [path, chunk] : _effects) {
        if (chunk)
            Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudioBackend::playMusic(const std::string& path, bool loop) {
    if (_music && path != _musicPath)
        stopMusic(true);
    // The same path again reuses the loaded track and starts it from the beginning. A failed load
    // leaves _music null, so the next call tries the file again.
    if (!_music) {
        _music = Mix_LoadMUS(path.c_str());
        if (!_music) {
            log("audio: cannot decode music %s: %s", path.c_str(), Mix_GetError());
            return;
        }
        _musicPath = path;
    }
    // -1 repeats for ever, 0 plays once.
    if (Mix_PlayMusic(_music, loop ? -1 : 0) != 0)
        log("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
}

void SdlMixerAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && _music) {
        Mix_FreeMusic(_music);
        _music = nullptr;
        _musicPath.clear();
    }
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
    // SDL_mixer counts paused music as playing, hence the second test.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlMixerAudioBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

Mix_Chunk* SdlMixerAudioBackend::effect(const std::string& path) {
    const auto found = _effects.find(path);
    if (found != _effects.end())
        return found->second;
    // SDL_mixer 2.6.2 leaks the file handle it was given when decoding fails, so the handle stays ours.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 0) : nullptr;
    if (file)
        SDL_RWclose(file);
    if (!chunk)
        log("audio: cannot decode effect %s: %s", path.c_str(), Mix_GetError());
    // A failure is cached too, as null, so a bad file is read and logged once.
    _effects.emplace(path, chunk);
    return chunk;
}

void SdlMixerAudioBackend::playEffect(const std::string& path, const EffectDef& definition) {
    Mix_Chunk* chunk = effect(path);
    if (!chunk)
        return;
    const int channel = Mix_PlayChannel(-1, chunk, definition.loop ? -1 : 0);
    if (channel < 0 || static_cast<size_t>(channel) >= _channelGains.size())
        return; // every channel busy: the effect is dropped, as a real mixer would
    // Stored before applyChannelVolume(), which reads it; this also replaces the gain of the
    // channel's previous effect.
    _channelGains[static_cast<size_t>(channel)] = definition.gain;
    applyChannelVolume(channel);
    // Panning attenuates the far side only; 255 on both sides removes the panning effect.
    const float pan = definition.pan;
    // With pan 0.5 the left side gets 128 and the right 255; with -0.25 the left gets 255 and the
    // right 191. The pan must lie within -1 to 1 for the results to fit a Uint8.
    const auto left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1)));
    const auto right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1)));
    Mix_SetPanning(channel, left, right);
}

void SdlMixerAudioBackend::applyChannelVolume(int channel) {
    // A gain of 0.5 under an effects volume of 0.5 gives 0.25, which is mixer volume 32.
    Mix_Volume(channel, mixerVolume(_channelGains[static_cast<size_t>(channel)] * _effectsVolume));
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    _effectsVolume = volume;
    for (size_t channel = 0; channel < _channelGains.size(); ++channel)
        applyChannelVolume(static_cast<int>(channel));
}

void SdlMixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}

} // namespace engine
