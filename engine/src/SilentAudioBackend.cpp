/*
 * Plays no sound and instead logs each audio request in _calls, stamped with the Director's
 * elapsed time. Each method records its operation name and then fills in the arguments that belong
 * to it; starting and stopping music also updates a playing flag.
 */
#include "engine/SilentAudioBackend.h"

#include "engine/Director.h"

namespace engine {

// The reference points into _calls, so the caller should finish filling it in before recording
// another call.
AudioCall& SilentAudioBackend::record(const char* operation) {
    AudioCall& call = _calls.emplace_back();
    call.seconds = Director::getInstance()->getElapsedSeconds();
    call.operation = operation;
    return call;
}

void SilentAudioBackend::playMusic(const std::string& path, bool loop) {
    AudioCall& call = record("playBackgroundMusic");
    call.path = path;
    call.loop = loop;
    _musicPlaying = true;
}

void SilentAudioBackend::stopMusic(bool releaseData) {
    record("stopBackgroundMusic").releaseData = releaseData;
    _musicPlaying = false;
}

void SilentAudioBackend::setMusicVolume(float volume) {
    record("setBackgroundMusicVolume").volume = volume;
}

void SilentAudioBackend::playEffect(const std::string& path, const EffectDef& effect) {
    AudioCall& call = record("playEffect");
    call.path = path;
    call.loop = effect.loop;
    call.pitch = effect.pitch;
    call.pan = effect.pan;
    call.gain = effect.gain;
}

void SilentAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume").volume = volume;
}

void SilentAudioBackend::stopAllEffects() {
    record("stopAllEffects");
}

} // namespace engine
