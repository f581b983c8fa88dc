#include "EngineFixture.h"

#include "Lib/common/UtilFunc.h"

#include "engine/Clock.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

TEST(UtilFuncRandom, RandExStaysInRangeAndReachesEveryValue) {
    srand48(42);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(randEx(1), 0);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int value = randEx(3);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(UtilFuncRandom, SameSeedGivesTheSameDraws) {
    srand48(9);
    const int a = randEx(1000), b = randEx(1000);
    srand48(9);
    EXPECT_EQ(randEx(1000), a);
    EXPECT_EQ(randEx(1000), b);
}

TEST(UtilFuncRandom, ProbabilityBoundsAndTruncation) {
    srand48(1);
    struct Case {
        float percent;
        bool always, never;
    };
    const Case cases[] = {{0, false, true}, {0.05f, false, true}, {100, true, false}, {50, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        int hits = 0;
        for (int i = 0; i < 2000; ++i)
            hits += getProbabilityResult(c.percent);
        if (c.always)
            EXPECT_EQ(hits, 2000);
        else if (c.never)
            EXPECT_EQ(hits, 0);
        else
            EXPECT_NEAR(hits, 1000, 150);
    }
    freeProbabilityMemory();
    freeProbabilityMemory(); // twice, and with no table, does nothing
    EXPECT_TRUE(getProbabilityResult(100));
    freeProbabilityMemory();
}

TEST(UtilFuncBase64, DecodingStopsAtPaddingOrAForeignCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"full groups", "aGVsbG8h", "hello!"},
        {"padding", "aGVsbG8=", "hello"},
        {"two characters give one byte", "aG", "h"},
        {"three characters give two bytes", "aGV", "he"},
        {"a single leftover gives nothing", "aGVsb", "hel"},
        {"line break cuts the text", "aGVs\nbG8h", "hel"},
        {"stops at a foreign character", "aGVs*bG8h", "hel"},
        {"stops at the first equals sign", "aG==aGVs", "h"},
        {"any byte values", "AP8=", std::string("\x00\xff", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base64_decode(c.text), c.bytes);
    }
}

TEST(UtilFuncClock, TwelveHourTextAndMorningFlag) {
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        std::time_t at;
        const char* text;
        bool am;
    };
    const std::time_t midnight = 1767225600; // 2026-01-01 00:00 UTC
    const Case cases[] = {{midnight + 5 * 60, "00:05", true},
                          {midnight + 12 * 3600 + 30 * 60, "12:30", false},
                          {midnight + 23 * 3600 + 59 * 60, "11:59", false},
                          {midnight + 9 * 3600, "09:00", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Clock::followSimulatedTime(c.at);
        bool am = !c.am;
        EXPECT_EQ(getSystemTimeString(&am), c.text);
        EXPECT_EQ(am, c.am);
    }
    EXPECT_EQ(getSystemTimeWithSec(), midnight + 9 * 3600);
    engine::Clock::useRealTime();
}

class UtilFuncBling : public rovix::test::EngineFixture {};

TEST_F(UtilFuncBling, SwellsLitUpAndFadesBackInThenBlendsNormallyAgain) {
    engine::Sprite* sprite = engine::Sprite::create();
    scene->addChild(sprite);
    blingSprite(sprite, true);
    EXPECT_EQ(sprite->getBlendMode(), engine::BlendMode::Additive);
    stepFrames(12); // 0.2 s: the fade is under way
    EXPECT_LT(sprite->getOpacity(), 255);
    stepFrames(30); // past 0.6 s: every action has ended
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
    EXPECT_EQ(sprite->getBlendMode(), engine::BlendMode::Normal) << "the lighting ends with the swell";
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}
