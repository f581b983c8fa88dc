/*
 * Checks the audio engine at two levels. On the silent backend, tests read back a list of recorded
 * calls stamped with simulated time. On the SDL_mixer backend, sounds are really mixed into a raw
 * file, whose loudest samples on each side show what would be heard. The sound files are generated
 * into a temporary directory for each test, and log output is captured from stderr to count
 * complaints.
 */
#include "engine/AudioEngine.h"
#include "engine/SilentAudioBackend.h"
#include "engine/sdl/SdlMixerAudioBackend.h"

#include "EngineFixture.h"
#include "TestPaths.h"

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::AudioCall;
using engine::AudioEngine;
using engine::EffectDef;
using engine::SdlMixerAudioBackend;

constexpr int kSampleRateHz = 44100;

// Counts occurrences of the log prefix. The temporary directory's name starts with "rovix-",
// without the colon, so paths in a message do not add to the count.
int countLogLines(const std::string& text) {
    int lines = 0;
    for (size_t at = text.find("rovix: "); at != std::string::npos; at = text.find("rovix: ", at + 1))
        ++lines;
    return lines;
}

// Half a second of a 440 Hz tone at half of full scale, mono.
std::vector<int16_t> tone(double seconds = 0.5) {
    // Half a second gives 22050 samples.
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kSampleRateHz));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<int16_t>(16000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / kSampleRateHz));
    return samples;
}

// Writes a 44-byte header and then the samples. Numbers go out in the machine's own byte order,
// which is what WAV expects on a little-endian machine.
void writeWav(const std::string& path, const std::vector<int16_t>& samples) {
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The size counts all that follows this field: 36 more header bytes and the data, so 44136 for
    // half a second.
    u32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1); // PCM
    u16(out, 1); // mono
    u32(out, kSampleRateHz);
    // Bytes per second: one channel of two-byte samples, so 88200.
    u32(out, kSampleRateHz * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

void writeMp3(const std::string& path, std::vector<int16_t> samples) {
    lame_global_flags* encoder = lame_init();
    lame_set_num_channels(encoder, 1);
    lame_set_mode(encoder, MONO);
    lame_set_in_samplerate(encoder, kSampleRateHz);
    lame_set_brate(encoder, 64);
    ASSERT_EQ(lame_init_params(encoder), 0);
    // Room for the worst case: a quarter more than the number of samples, plus a fixed reserve.
    // One second of sound gets 62325 bytes.
    std::vector<unsigned char> mp3(samples.size() * 5 / 4 + 7200);
    // The encoder is set to mono, so the same samples are given for both sides.
    const int bytes =
        lame_encode_buffer(encoder, samples.data(), samples.data(), static_cast<int>(samples.size()),
                           mp3.data(), static_cast<int>(mp3.size()));
    ASSERT_GT(bytes, 0);
    // The encoder holds samples back until it has whole frames. The flush writes the rest behind
    // the bytes already there, with the space that is left; without it the end of the sound would
    // be lost.
    const int tail = lame_encode_flush(encoder, mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
    lame_close(encoder);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()), bytes + tail);
}

class AudioEngineTest : public rovix::test::EngineFixture {
protected:
    // The base fixture comes first and the sound files exist before the engine is asked for.
    // Starting on the silent backend keeps the tests independent of a sound device.
    void SetUp() override {
        EngineFixture::SetUp();
        _dir = rovix::test::makeTempDir("rovix-audio");
        fs::create_directories(_dir + "/Sound");
        writeWav(sound("fx_move_cursor.wav"), tone());
        writeWav(sound("bgm_title.wav"), tone());
        audio = AudioEngine::getInstance();
        audio->useSilentBackend();
    }
    // Undoes SetUp() in reverse: the engine goes before the files it may have open, and the base
    // fixture last.
    void TearDown() override {
        AudioEngine::destroyInstance();
        fs::remove_all(_dir);
        EngineFixture::TearDown();
    }
    std::string sound(const std::string& name) const { return _dir + "/Sound/" + name; }
    // Goes through the silent backend's pointer, so it is only for use while that backend is the
    // one installed.
    const std::vector<AudioCall>& calls() const { return audio->getSilentBackend()->calls(); }

    std::string _dir;
    AudioEngine* audio = nullptr;
};

TEST_F(AudioEngineTest, SilentBackendRecordsEveryCallAtItsSimulatedTime) {
    audio->playBackgroundMusic(sound("bgm_title.wav"), true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    stepFrames(30);
    audio->playEffect(sound("fx_move_cursor.wav"), EffectDef{false, 1.5f, -0.5f, 0.8f});
    audio->setEffectsVolume(0.25f);
    stepFrames(60);
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->setBackgroundMusicVolume(0.75f);
    audio->stopAllEffects();

    // Fields an operation does not use are expected at their resting values: pitch 1, pan 0, gain
    // 1, volume 0. The times follow from the steps above: 30 frames are 0.5 s, and 60 more make
    // 1.5 s.
    struct Expected {
        double seconds;
        const char* operation;
        std::string path;
        bool loop;
        float pitch, pan, gain, volume;
        bool releaseData;
    };
    const Expected expected[] = {
        {0.0, "playBackgroundMusic", sound("bgm_title.wav"), true, 1, 0, 1, 0, false},
        {0.5, "playEffect", sound("fx_move_cursor.wav"), false, 1.5f, -0.5f, 0.8f, 0, false},
        {0.5, "setEffectsVolume", "", false, 1, 0, 1, 0.25f, false},
        {1.5, "stopBackgroundMusic", "", false, 1, 0, 1, 0, true},
        {1.5, "setBackgroundMusicVolume", "", false, 1, 0, 1, 0.75f, false},
        {1.5, "stopAllEffects", "", false, 1, 0, 1, 0, false},
    };
    ASSERT_EQ(calls().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].operation);
        const AudioCall& call = calls()[i];
        // Time is summed from frames and needs a tolerance. The settings below are passed through
        // unchanged, so they are compared exactly.
        EXPECT_NEAR(call.seconds, expected[i].seconds, 1e-4);
        EXPECT_EQ(call.operation, expected[i].operation);
        EXPECT_EQ(call.path, expected[i].path);
        EXPECT_EQ(call.loop, expected[i].loop);
        EXPECT_EQ(call.pitch, expected[i].pitch);
        EXPECT_EQ(call.pan, expected[i].pan);
        EXPECT_EQ(call.gain, expected[i].gain);
        EXPECT_EQ(call.volume, expected[i].volume);
        EXPECT_EQ(call.releaseData, expected[i].releaseData);
    }
}

TEST_F(AudioEngineTest, MissingFilesPlayNothingAndAreLoggedOnce) {
    audio->playBackgroundMusic(sound("bgm_title.wav"), true);
    // Forgets the call that started the music, so that the list holds only what the missing files
    // cause.
    audio->getSilentBackend()->clearCalls();

    testing::internal::CaptureStderr();
    audio->playEffect(sound("fx_gone.mp3"));
    audio->playEffect(sound("fx_gone.mp3"));
    audio->playBackgroundMusic(sound("bgm_gone.mp3"), true);
    const std::string log = testing::internal::GetCapturedStderr();

    // Three requests but two files: the repeated effect is logged the first time only.
    EXPECT_EQ(countLogLines(log), 2) << log;
    EXPECT_NE(log.find("fx_gone.mp3"), std::string::npos) << log;
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "asking for other music must not leave the old one on";
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].operation, "stopBackgroundMusic");
}

TEST_F(AudioEngineTest, VolumesAndEffectSettingsAreClampedToTheirRange) {
    struct Case {
        float asked, volume;
    };
    // NaN has its own row because it compares false with both limits, so a plain comparison
    // against them would let it through.
    const Case cases[] = {
        {-0.5f, 0}, {0.25f, 0.25f}, {1.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        audio->setBackgroundMusicVolume(c.asked);
        audio->setEffectsVolume(c.asked);
        EXPECT_EQ(audio->getBackgroundMusicVolume(), c.volume);
        EXPECT_EQ(audio->getEffectsVolume(), c.volume);
        EXPECT_EQ(calls().back().volume, c.volume) << "the backend sees the clamped value";
    }
    // The pan of -3 and the gain of 7 are outside their ranges and must arrive as -1 and 1.
    audio->playEffect(sound("fx_move_cursor.wav"), EffectDef{false, 1, -3, 7});
    EXPECT_EQ(calls().back().pan, -1.0f);
    EXPECT_EQ(calls().back().gain, 1.0f);
}

// The SDL_mixer backend on SDL's disk audio driver, which writes the mixed output to a file as a device would
// play it: stereo, signed 16 bits, 44.1 kHz.
class SdlMixerAudioTest : public AudioEngineTest {
protected:
    // The base SetUp() creates the directory that the output path is built from. The variables
    // only need to be in place before record() opens the device.
    void SetUp() override {
        AudioEngineTest::SetUp();
        _output = _dir + "/output.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", _output.c_str(), 1);
    }
    // The environment belongs to the whole process, so the driver choice is removed before other
    // tests run.
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        AudioEngineTest::TearDown();
    }

    struct Peaks {
        int left = 0;
        int right = 0;
    };
    // Opens the device, lets `play` start sounds, records for a while and returns the loudest sample per
    // side.
    Peaks record(const std::function<void()>& play) {
        if (!SdlMixerAudioBackend::playThrough(*audio)) {
            ADD_FAILURE() << "the disk audio device did not open";
            return {};
        }
        play();
        // The device runs in real time, not on simulated frames, so stepping the scene would not
        // make it play.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        audio->useSilentBackend(); // closes the device and its output file
        std::ifstream in(_output, std::ios::binary);
        // Two bytes a sample, both sides counted.
        std::vector<int16_t> samples(fs::file_size(_output) / 2);
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        EXPECT_GE(samples.size(), 2u * 1024u) << "the device played less than one buffer";
        Peaks peaks;
        // Samples alternate left and right; the bound drops a last sample without a partner.
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            peaks.left = std::max(peaks.left, std::abs(int(samples[i])));
            peaks.right = std::max(peaks.right, std::abs(int(samples[i + 1])));
        }
        return peaks;
    }

    std::string _output;
};

// The test tone peaks at 16000, so a sound at full volume clears the loud limit by far. The silent
// limit leaves room for a little noise.
constexpr int kLoud = 4000;
constexpr int kSilent = 50;

TEST_F(SdlMixerAudioTest, EffectsPlayWithTheirPanAndVolume) {
    struct Case {
        const char* name;
        float pan, effectsVolume;
        bool leftLoud, rightLoud;
    };
    const Case cases[] = {
        {"centre", 0, 1, true, true},
        {"hard left", -1, 1, true, false},
        {"hard right", 1, 1, false, true},
        {"effects volume 0", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before record() switches backends, so the last case is silent only if the engine's
        // volume still holds on the newly opened one.
        audio->setEffectsVolume(c.effectsVolume);
        const Peaks peaks = record([&] {
            audio->playEffect(sound("fx_move_cursor.wav"), EffectDef{false, 1, c.pan, 1});
        });
        // Each side is checked against both limits, so a peak of 1000, neither loud nor silent,
        // fails whichever is expected.
        EXPECT_EQ(peaks.left > kLoud, c.leftLoud) << "left peak " << peaks.left;
        EXPECT_EQ(peaks.left < kSilent, !c.leftLoud) << "left peak " << peaks.left;
        EXPECT_EQ(peaks.right > kLoud, c.rightLoud) << "right peak " << peaks.right;
        EXPECT_EQ(peaks.right < kSilent, !c.rightLoud) << "right peak " << peaks.right;
    }
}

TEST_F(SdlMixerAudioTest, Mp3MusicPlaysUntilStopped) {
    writeMp3(sound("bgm_game_0.mp3"), tone(1.0));
    const Peaks peaks = record([&] {
        audio->playBackgroundMusic(sound("bgm_game_0.mp3"), true);
        // Asked inside the callback, because record() puts the silent backend back before it
        // returns.
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    });
    EXPECT_GT(peaks.left, kLoud);
    EXPECT_GT(peaks.right, kLoud);

    record([&] {
        audio->playBackgroundMusic(sound("bgm_game_0.mp3"), true);
        audio->stopBackgroundMusic(true);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    });
}

TEST_F(SdlMixerAudioTest, FilesThatAreNotSoundPlayAsNothing) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is played.
    std::ofstream(sound("broken.mp3")) << "not a sound";
    testing::internal::CaptureStderr();
    const Peaks peaks = record([&] {
        audio->playBackgroundMusic(sound("broken.mp3"), true);
        audio->playEffect(sound("broken.mp3"));
        audio->playEffect(sound("broken.mp3"));
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    });
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLogLines(log), 2) << "one line for the music, one for the effect: " << log;
    EXPECT_LT(peaks.left, kSilent);
}

TEST_F(SdlMixerAudioTest, ADeviceThatCannotOpenFallsBackToSilence) {
    // Replaces the "disk" driver chosen in SetUp(); TearDown() clears the variable either way.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SdlMixerAudioBackend::playThrough(*audio));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLogLines(log), 1) << log;
    // Has to stop the test on failure, since calls() goes through this pointer.
    ASSERT_NE(audio->getSilentBackend(), nullptr);
    audio->playEffect(sound("fx_move_cursor.wav"));
    EXPECT_EQ(calls().size(), 1u);
}

} // namespace
