/*
 * Checks sound requests and passes them to a replaceable backend. A silent backend is used from
 * construction and whenever useBackend is given null, so the other methods call _backend without a
 * check. The volumes are also kept here, so that a new backend can be given the current ones.
 */
#include "engine/AudioEngine.h"

#include "engine/Log.h"
#include "engine/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace engine {

namespace {

AudioEngine* sharedInstance = nullptr;

float clampVolume(float volume) {
    // NaN needs its own case: it compares false with both limits, so std::clamp would hand it on
    // unchanged.
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

} // namespace

AudioEngine* AudioEngine::getInstance() {
    // Created on first use. After destroyInstance the next call builds a new engine, again with
    // the silent backend and without the old settings.
    if (!sharedInstance)
        sharedInstance = new AudioEngine();
    return sharedInstance;
}

void AudioEngine::destroyInstance() {
    delete sharedInstance;
    sharedInstance = nullptr;
}

AudioEngine::AudioEngine() : _backend(std::make_unique<SilentAudioBackend>()) {}

AudioEngine::~AudioEngine() = default;

void AudioEngine::useBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        _backend = std::make_unique<SilentAudioBackend>();
        return;
    }
    // The volumes are set before the backend is taken over, so it does not play at its own
    // defaults.
    backend->setMusicVolume(_musicVolume);
    backend->setEffectsVolume(_effectsVolume);
    _backend = std::move(backend);
}

SilentAudioBackend* AudioEngine::getSilentBackend() const {
    return dynamic_cast<SilentAudioBackend*>(_backend.get());
}

bool AudioEngine::fileExists(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return true;
    // insert reports true only for a path not seen before, so each missing path is logged once.
    // The disk is still asked on every call, so a file that turns up later is played.
    if (_missingFilesReported.insert(path).second)
        log("audio: %s: no such file; playing nothing", path.c_str());
    return false;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!fileExists(path)) {
        // The caller asked for other music than what plays now: silence is closer to that than the old tune.
        if (_backend->isMusicPlaying())
            _backend->stopMusic(false);
        return;
    }
    _backend->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    _backend->stopMusic(releaseData);
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return _backend->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    _backend->setMusicVolume(_musicVolume);
}

void AudioEngine::playEffect(const std::string& path, const EffectDef& effect) {
    if (!fileExists(path))
        return;
    EffectDef checked = effect;
    // Out-of-range values are limited rather than refused: a pan of -3 becomes -1, and a NaN pan
    // is centred at 0.
    checked.pan = std::isnan(effect.pan) ? 0.0f : std::clamp(effect.pan, -1.0f, 1.0f);
    checked.gain = clampVolume(effect.gain);
    _backend->playEffect(path, checked);
}

void AudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume);
    _backend->setEffectsVolume(_effectsVolume);
}

void AudioEngine::stopAllEffects() {
    _backend->stopAllEffects();
}

} // namespace engine
