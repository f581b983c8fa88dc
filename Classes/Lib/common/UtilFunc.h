#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Animation;
class Sprite;
} // namespace engine

// Random draws: every draw of the game comes from the process generator that launch seeds (srand48).
// A uniform integer in 0..n-1.
int randEx(int n);
// True with probability (int)(10 × percent) / 1000; percent lies in 0..100.
bool getProbabilityResult(float percent);
// Frees the table behind getProbabilityResult; the next draw makes it again.
void freeProbabilityMemory();

// Sounds live in the folder "Sound"; names are file names inside it.
void playBackgroundMusic(const char* name, bool loop);
void stopBackgroundMusic();
void playEffect(const char* name, bool loop);
void setBackgroundMusicVolume(float volume);
void setEffectVolume(float volume);
void setSoundAndEffectVolume(float volume);

// Seconds since the Unix epoch, from the game clock.
long getSystemTimeWithSec();
// Local wall-clock time as "hh:mm" in 12-hour form; *isAm tells whether it is before noon.
std::string getSystemTimeString(bool* isAm);

// The highlight of the popups' titles: an elastic swell under additive blending, which ends with the swell
// (0.6 s), and with `fade` a fade-out followed by an instant fade-in.
void blingSprite(engine::Sprite* sprite, bool fade);

// The frames of `names` from the sprite sheets in order, up to the first one missing, `secondsPerFrame`
// apart.
engine::Animation* animationOfFrames(const std::vector<std::string>& names, float secondsPerFrame);
// An empty sprite as large as the animation's first frame, playing the animation forever.
engine::Sprite* loopingSprite(engine::Animation* animation);

// Takes a child out of the graph, its actions stopped, and clears the field that pointed at it; a null
// field stays as it is. The field is cleared first, because what the child does on leaving may ask about
// it: the option screen's exit resumes the run only once the watch no longer names an option screen.
template <class NodeType> void removeChildAndForget(NodeType*& child) {
    if (NodeType* leaving = std::exchange(child, nullptr))
        leaving->removeFromParentAndCleanup(true);
}

// printf formatting into a string as long as the text needs: picture names, settings keys, digits.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Standard Base64. Decoding stops at the end, at the first "=", or at the first character outside the
// alphabet; a final group of 2 or 3 characters gives 1 or 2 bytes.
std::string base64_decode(const std::string& text);
