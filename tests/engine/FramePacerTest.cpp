#include "engine/FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using engine::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

constexpr Clock::duration kFrame = FramePacer::kFrame;
const Clock::time_point kStart = Clock::time_point() + std::chrono::hours(1);

// A point in time after the start: whole frames of the grid plus a remainder.
Clock::time_point at(int frames, milliseconds extra = milliseconds(0)) {
    return kStart + frames * kFrame + extra;
}

// A loop that owns its thread, on a fake clock: frame i takes work[i] and the loop then sleeps until the
// pacer says. Returns when each frame started.
std::vector<Clock::time_point> sleepingLoop(Clock::duration maxLag, const std::vector<milliseconds>& work) {
    FramePacer pacer(maxLag, kStart);
    Clock::time_point now = kStart;
    std::vector<Clock::time_point> starts;
    for (const milliseconds took : work) {
        starts.push_back(now);
        now += took;
        now = std::max(now, pacer.frameDone(now)); // sleeping until a time past returns at once
    }
    return starts;
}

TEST(FramePacer, ALoopThatSleepsKeepsToTheGridAndMakesUpOnlyForSmallDelays) {
    const milliseconds ms1(1);
    struct Case {
        const char* name;
        milliseconds maxLag;
        std::vector<milliseconds> work;
        std::vector<Clock::time_point> starts;
    };
    const Case cases[] = {
        {"frames on time start a frame apart, without drift",
         milliseconds(250),
         {milliseconds(5), milliseconds(16), ms1, ms1},
         {at(0), at(1), at(2), at(3)}},
        {"a slow frame is made up for by frames back to back until the grid is reached",
         milliseconds(250),
         {milliseconds(100), ms1, ms1, ms1, ms1, ms1, ms1, ms1},
         {at(0), at(0, milliseconds(100)), at(0, milliseconds(101)), at(0, milliseconds(102)),
          at(0, milliseconds(103)), at(0, milliseconds(104)), at(0, milliseconds(105)), at(7)}},
        {"further behind than the allowed lag, the grid starts afresh",
         milliseconds(250),
         {milliseconds(300), ms1, ms1},
         {at(0), at(0, milliseconds(300)), at(1, milliseconds(300))}},
        {"with no lag allowed a slow frame is never made up for",
         milliseconds(0),
         {milliseconds(100), ms1, ms1},
         {at(0), at(0, milliseconds(100)), at(1, milliseconds(100))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Clock::time_point> starts = sleepingLoop(c.maxLag, c.work);
        ASSERT_EQ(starts.size(), c.starts.size());
        for (size_t i = 0; i < starts.size(); ++i)
            EXPECT_EQ((starts[i] - kStart).count(), (c.starts[i] - kStart).count()) << "frame " << i;
    }
}

// A host that calls back at its own rate and steps while a frame is due keeps the game at 60 frames a
// second, whatever the rate: by its call at 10 s, 600 frames after the first.
TEST(FramePacer, AHostCallingBackAtItsOwnRateStepsSixtyFramesASecond) {
    for (const int hostRate : {30, 50, 60, 75, 120, 144}) {
        SCOPED_TRACE(hostRate);
        FramePacer pacer(milliseconds(250), kStart);
        long frames = 0;
        int mostInOneCall = 0;
        for (long call = 0; call <= 10L * hostRate; ++call) {
            const Clock::time_point now = kStart + std::chrono::nanoseconds(call * 1'000'000'000L / hostRate);
            int stepped = 0;
            for (; pacer.isDue(now); ++stepped)
                pacer.frameDone(now);
            frames += stepped;
            mostInOneCall = std::max(mostInOneCall, stepped);
        }
        EXPECT_NEAR(frames - 1, 600, 1);
        EXPECT_LE(mostInOneCall, (60 + hostRate - 1) / hostRate) << "a call never steps more than its share";
    }
}

TEST(FramePacer, ARestartMakesTheNextFrameDueAtOnceAndPacesFromThere) {
    FramePacer pacer(milliseconds(250), kStart);
    EXPECT_EQ(pacer.frameDone(at(0, milliseconds(1))), at(1));
    // The loop stood still for two seconds (the game was in the background).
    const Clock::time_point back = kStart + std::chrono::seconds(2);
    EXPECT_TRUE(pacer.isDue(back));
    pacer.restart(back);
    EXPECT_TRUE(pacer.isDue(back));
    EXPECT_EQ(pacer.frameDone(back + milliseconds(1)), back + kFrame)
        << "no burst to make up for the time it stood still";
    EXPECT_FALSE(pacer.isDue(back + kFrame - milliseconds(1)));
}

} // namespace
