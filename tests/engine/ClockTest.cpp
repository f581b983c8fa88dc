/*
 * Checks a clock that either reads the system time or derives it from an epoch plus the simulated
 * seconds stepped so far. The mode is static state, so teardown returns to real time for the next
 * test. Local time is checked by switching the process time zone for one scope at a time.
 */
#include "engine/Clock.h"

#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using engine::Clock;

class ClockTest : public rovix::test::EngineFixture {
protected:
    void TearDown() override {
        Clock::useRealTime();
        EngineFixture::TearDown();
    }
};

// Sets TZ for its own lifetime and then restores the old value, or its absence. tzset() makes the
// C library pick up each change.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        _hadOld = old != nullptr;
        // Copied before setenv(), which may invalidate the pointer from getenv().
        if (_hadOld)
            _old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (_hadOld)
            setenv("TZ", _old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool _hadOld = false;
    std::string _old;
};

TEST_F(ClockTest, RealTimeIsTheSystemClock) {
    const std::time_t before = std::time(nullptr);
    const std::time_t now = Clock::now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));
    stepFrames(120);
    // 120 frames are two simulated seconds, so a clock that followed them would exceed the allowed
    // 1.
    EXPECT_LE(Clock::now() - now, 1) << "stepping frames must not move real time";
}

TEST_F(ClockTest, SimulatedTimeCountsWholeSteppedSeconds) {
    constexpr std::time_t kEpoch = 1700000000;
    stepFrames(30); // time stepped before following counts too: now = epoch + elapsed
    Clock::followSimulatedTime(kEpoch);
    EXPECT_TRUE(Clock::isFollowingSimulatedTime());
    struct Step {
        int frames;
        std::time_t expected;
    };
    // Frames of 1/60 s from 0.5 s elapsed.
    const Step steps[] = {{0, kEpoch},      {29, kEpoch},    {1, kEpoch + 1},
                          {59, kEpoch + 1}, {1, kEpoch + 2}, {60 * 300, kEpoch + 302}};
    int stepped = 30;
    // Whole seconds only: 59 frames are 0.98 s and still the epoch, 60 make 1 s, 119 stay there,
    // 120 make 2 s, and 18000 more add 300.
    for (const Step& step : steps) {
        stepFrames(step.frames);
        stepped += step.frames;
        SCOPED_TRACE("after " + std::to_string(stepped) + " frames");
        EXPECT_EQ(Clock::now(), step.expected);
    }

    Clock::useRealTime();
    EXPECT_LE(std::abs(Clock::now() - std::time(nullptr)), 1) << "back on the system clock";
}

TEST_F(ClockTest, LocalTimeOfSimulatedTimeUsesTheProcessTimeZone) {
    struct Case {
        const char* zone;
        int year, yearDay, hour, minute;
    };
    // 1970-01-01 00:00:30 UTC, seen from three zones.
    const Case cases[] = {{"UTC0", 70, 0, 0, 0}, {"JST-9", 70, 0, 9, 0}, {"EST5", 69, 364, 19, 0}};
    Clock::followSimulatedTime(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        TimeZone zone(c.zone);
        const std::tm local = Clock::localTime();
        EXPECT_EQ(local.tm_year, c.year);
        EXPECT_EQ(local.tm_yday, c.yearDay);
        EXPECT_EQ(local.tm_hour, c.hour);
        EXPECT_EQ(local.tm_min, c.minute);
        EXPECT_EQ(local.tm_sec, 30);
    }
}

} // namespace
