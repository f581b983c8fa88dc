// Every sound decodes, has the length of its use (looping tunes, a short jingle, short effects) and
// stays below full scale, so playing it at volume 1.0 does not clip.
#include "TestPaths.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace rovix::test {
namespace {

class SoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(resourceDir() + "/Sound")) {
            GTEST_SKIP() << "no generated resource tree at " << resourceDir();
        }
        // Decoding needs an opened mixer, not a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};

TEST_F(SoundsTest, EverySoundDecodesWithItsLengthAndWithoutClipping) {
    const struct {
        const char* name;
        double minSeconds, maxSeconds;
    } sounds[] = {{"bgm_title.mp3", 8, 60},           {"bgm_game_0.mp3", 8, 60},
                  {"bgm_ranking.mp3", 1, 6},          {"fx_signal.mp3", 0.05, 0.5},
                  {"fx_gameover.mp3", 0.3, 2},        {"fx_move_cursor.mp3", 0.01, 0.3},
                  {"fx_select_cursor.mp3", 0.03, 0.4}};
    for (const auto& sound : sounds) {
        SCOPED_TRACE(sound.name);
        Mix_Chunk* chunk = Mix_LoadWAV((resourceDir() + "/Sound/" + sound.name).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        const size_t count = chunk->alen / sizeof(Sint16);
        int peak = 0;
        for (size_t i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        const double seconds = static_cast<double>(count) / 44100;
        EXPECT_GE(seconds, sound.minSeconds);
        EXPECT_LE(seconds, sound.maxSeconds);
        EXPECT_LT(peak, 32767 * 0.9) << "too loud: clips at volume 1.0";
        EXPECT_GT(peak, 32767 * 0.1) << "too quiet to hear";
        Mix_FreeChunk(chunk);
    }
}

} // namespace
} // namespace rovix::test
