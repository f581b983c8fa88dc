/*
 * Checks helper functions in small groups: random draws, base64 decoding, clock text, the bling
 * effect, text formatting and child removal. The plain tests call a helper directly, often over a
 * table of cases under SCOPED_TRACE, so that a failure names its case. The two fixture groups work
 * on the scene that EngineFixture supplies. Random tests seed with srand48 first, because the
 * generator is shared by the whole process, and the clock test hands the shared clock back to real
 * time at its end.
 */
#include "EngineFixture.h"

#include "Lib/common/UtilFunc.h"

#include "engine/Clock.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

TEST(UtilFuncRandom, RandExStaysInRangeAndReachesEveryValue) {
    // The fixed seed makes the draws equal on every run, so the check that all three values turn
    // up cannot fail by chance.
    srand48(42);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(randEx(1), 0);
    // The upper bound is exclusive. With every draw held to 0 up to 2, three distinct values in
    // the set can only be 0, 1 and 2.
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
    // Declarators in one declaration are evaluated left to right, so a is the first draw and b the
    // second; the comparisons after reseeding must keep that order.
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
    // At exactly 0.05 percent, 2000 draws would give about one hit; the case expects none because
    // so small a fraction is truncated to zero.
    const Case cases[] = {{0, false, true}, {0.05f, false, true}, {100, true, false}, {50, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        int hits = 0;
        // Each true result adds one. At 50 percent the mean is 1000 with a standard deviation of
        // about 22, so the margin of 150 is wide.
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
    // A draw after the release must still work, so nothing may depend on a table left from before.
    EXPECT_TRUE(getProbabilityResult(100));
    freeProbabilityMemory();
}

TEST(UtilFuncBase64, DecodingStopsAtPaddingOrAForeignCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::string bytes;
    };
    // Each character carries six bits and only whole bytes come out: "aG" holds twelve bits,
    // giving "h" with four bits dropped, while a single leftover character cannot fill a byte. The
    // last case passes a length of 2 because its zero byte would otherwise end the string.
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
    // The expected texts are UTC times, so the zone is fixed before any time is formatted.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        std::time_t at;
        const char* text;
        bool am;
    };
    const std::time_t midnight = 1767225600; // 2026-01-01 00:00 UTC
    // Midnight's hour shows as 00 while noon's stays 12, and 23:59 becomes 11:59; only the flag
    // tells morning from afternoon.
    const Case cases[] = {{midnight + 5 * 60, "00:05", true},
                          {midnight + 12 * 3600 + 30 * 60, "12:30", false},
                          {midnight + 23 * 3600 + 59 * 60, "11:59", false},
                          {midnight + 9 * 3600, "09:00", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Clock::followSimulatedTime(c.at);
        // Starts as the opposite of the expected flag, so the check passes only if the call really
        // writes it.
        bool am = !c.am;
        EXPECT_EQ(getSystemTimeString(&am), c.text);
        EXPECT_EQ(am, c.am);
    }
    // The clock still follows the last case, so this line depends on 09:00 standing last in the
    // table.
    EXPECT_EQ(getSystemTimeWithSec(), midnight + 9 * 3600);
    engine::Clock::useRealTime();
}

class UtilFuncBling : public rovix::test::EngineFixture {};

TEST_F(UtilFuncBling, SwellsLitUpAndFadesBackInThenBlendsNormallyAgain) {
    engine::Sprite* sprite = engine::Sprite::create();
    scene->addChild(sprite);
    blingSprite(sprite, true);
    EXPECT_EQ(sprite->getBlendMode(), engine::BlendMode::Additive);
    // Frames count as 1/60 s: 12 make 0.2 s, and the 30 below bring the total to 42, or 0.7 s.
    stepFrames(12); // 0.2 s: the fade is under way
    EXPECT_LT(sprite->getOpacity(), 255);
    stepFrames(30); // past 0.6 s: every action has ended
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
    EXPECT_EQ(sprite->getBlendMode(), engine::BlendMode::Normal) << "the lighting ends with the swell";
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

// The old fixed buffers cut picture names and texts at their size; the text comes whole at any length.
TEST(UtilFuncFormat, TextComesWholeAtAnyLength) {
    const std::string longName(300, 'x');
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"a picture name", formatString("car_%01d_%01d_%01d.png", 1, 3, 0), "car_1_3_0.png"},
        {"zero padding", formatString("itemshop_item_%02ld.png", 7L), "itemshop_item_07.png"},
        {"a distance", formatString("%.02fk", 3.14159), "3.14k"},
        {"nothing to write", formatString("%s", ""), ""},
        {"longer than any buffer", formatString("%s_%01d.png", longName.c_str(), 2), longName + "_2.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

// A child that notes, as it leaves the scene, whether the field that named it still does.
class LeavingNode : public engine::Node {
public:
    engine::Node** field = nullptr;
    // Starts true so that the test also fails if onExit never runs.
    bool namedWhileLeaving = true;

    void onExit() override {
        namedWhileLeaving = *field != nullptr;
        Node::onExit();
    }
};

class UtilFuncNodes : public rovix::test::EngineFixture {};

// The option screen's exit resumes the run only once the watch no longer names it: the field is cleared
// before the child leaves.
TEST_F(UtilFuncNodes, RemoveChildAndForgetClearsTheFieldBeforeTheChildLeaves) {
    engine::Node* field = nullptr;
    removeChildAndForget(field); // a null field stays null
    EXPECT_EQ(field, nullptr);

    // This reference keeps the child alive after the scene lets it go, so its parent and flag can
    // still be read; the raw field holds no reference.
    engine::RefPtr<LeavingNode> child = engine::makeAutoreleased<LeavingNode>();
    // Must be set before the child is removed, since onExit follows this pointer without a null
    // check.
    child->field = &field;
    field = child.get();
    scene->addChild(child.get());
    removeChildAndForget(field);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_FALSE(child->namedWhileLeaving);
}
