/*
 * Gathers free helpers for chance draws, sound, clock texts, sprite effects, Base64 and
 * printf-style text. Draws go through randEx, whose generator must be seeded with srand48
 * beforehand; getProbabilityResult uses it to pick a cell from a table shared between calls. Both
 * play functions find their file through soundPath, and the clock text is built by formatString.
 */
#include "Lib/common/UtilFunc.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kProbabilityCells = 1000;
char* _probabilityValues = nullptr; // "0"/"1" cells, made on first use

const std::string kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string soundPath(const char* name) {
    const std::string relative = std::string("Sound/") + (name ? name : "");
    const std::string full = engine::FileUtils::getInstance()->fullPathForFilename(relative);
    // When the lookup finds nothing, the relative path is handed on instead of an empty one.
    return full.empty() ? relative : full;
}

} // namespace

int randEx(int n) {
    // lrand48 gives 0 to 2^31 - 1, so the quotient stays below 1 and the result below n: a draw of
    // 2^30 with n = 6 gives 0.5 × 6 = 3.
    return static_cast<int>(static_cast<double>(lrand48()) / 2147483648.0 * n);
}

bool getProbabilityResult(float percent) {
    if (!_probabilityValues)
        _probabilityValues = static_cast<char*>(std::calloc(kProbabilityCells + 1, 1));
    // Works in tenths of a percent and cuts off the rest: 12.5 gives 125 cells of '1' out of 1000.
    const int ones = static_cast<int>(10 * percent);
    for (int i = 0; i < kProbabilityCells; ++i)
        _probabilityValues[i] = i < ones ? '1' : '0';
    return _probabilityValues[randEx(kProbabilityCells)] == '1';
}

void freeProbabilityMemory() {
    std::free(_probabilityValues);
    // Null makes the next draw allocate again instead of writing to freed memory.
    _probabilityValues = nullptr;
}

void playBackgroundMusic(const char* name, bool loop) {
    engine::AudioEngine::getInstance()->playBackgroundMusic(soundPath(name), loop);
}

void stopBackgroundMusic() {
    engine::AudioEngine::getInstance()->stopBackgroundMusic(true);
}

void playEffect(const char* name, bool loop) {
    engine::EffectDef effect;
    effect.loop = loop;
    effect.pitch = 1.0f;
    effect.pan = 0;
    effect.gain = 1.0f;
    engine::AudioEngine::getInstance()->playEffect(soundPath(name), effect);
}

void setBackgroundMusicVolume(float volume) {
    engine::AudioEngine::getInstance()->setBackgroundMusicVolume(volume);
}

void setEffectVolume(float volume) {
    engine::AudioEngine::getInstance()->setEffectsVolume(volume);
}

void setSoundAndEffectVolume(float volume) {
    setBackgroundMusicVolume(volume);
    setEffectVolume(volume);
}

long getSystemTimeWithSec() {
    return static_cast<long>(engine::Clock::now());
}

std::string getSystemTimeString(bool* isAm) {
    const std::tm local = engine::Clock::localTime();
    if (isAm)
        *isAm = local.tm_hour < 12;
    // 15 becomes 3 and prints as 03; 12 and 0 stay as they are, so half past midnight reads 00:30.
    const int hour = local.tm_hour > 12 ? local.tm_hour - 12 : local.tm_hour;
    return formatString("%02d:%02d", hour, local.tm_min);
}

void blingSprite(engine::Sprite* sprite, bool fade) {
    using namespace engine;
    if (!sprite)
        return;
    constexpr float kSwell = 0.6f;
    sprite->runAction(EaseElasticOut::create(
        Sequence::create({ScaleTo::create(0.4f, 1.22f), ScaleTo::create(kSwell - 0.4f, 1.0f)})));
    // Lit up while it swells; then the picture is solid again, so nothing behind it shows through.
    sprite->setBlendMode(BlendMode::Additive);
    // The delay matches the swell, 0.4 s up plus 0.2 s back to normal size.
    sprite->runAction(Sequence::create({DelayTime::create(kSwell), CallFunc::create([sprite] {
                                            sprite->setBlendMode(BlendMode::Normal);
                                        })}));
    sprite->runAction(ScaleTo::create(0.16f, 1.2f));
    if (fade)
        sprite->runAction(Sequence::create({FadeOut::create(0.4f), FadeIn::create(0)}));
}

engine::Animation* animationOfFrames(const std::vector<std::string>& names, float secondsPerFrame) {
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(secondsPerFrame);
    for (const std::string& name : names)
        if (!animation->addSpriteFrameWithName(name))
            break;
    return animation;
}

engine::Sprite* loopingSprite(engine::Animation* animation) {
    engine::Sprite* sprite = engine::Sprite::create();
    // The sprite is made without a picture, so its size has to come from the first frame; an
    // animation without frames leaves the size alone.
    if (!animation->getFrames().empty())
        sprite->setContentSize(animation->getFrames().front()->getOriginalSize());
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    return sprite;
}

// Collects six bits per character and emits a byte once eight are there. In "TWE=", T leaves 6
// bits, W makes 12 and emits M, E makes 10 and emits a; the 2 bits left over are dropped at the
// "=".
std::string base64_decode(const std::string& text) {
    std::string bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        const size_t value = kBase64Alphabet.find(c);
        if (value == std::string::npos || c == '\0')
            break;
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return bytes;
}

std::string formatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // vsnprintf uses up the list it reads, so the measuring pass gets a copy and args stays fresh
    // for the writing pass.
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // length leaves out the terminating zero; with size() + 1 the last character fits and the zero
    // lands on the string's own terminator. A failed measurement yields an empty string.
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}
