/*
 * Checks the clock screen against a time the harness sets: the twelve-hour text, and which of the
 * AM and PM marks is bright. The fixture puts the process into UTC for the length of a test, so
 * the expected text follows from the epoch alone. One test launches at chosen minutes, the other
 * moves the clock while the game runs.
 */
#include "ScreenFixture.h"

#include "screens/UI_TimeScreen.h"
#include "widgets/TimeAtlas.h"

#include "engine/Sprite.h"

#include <cstdlib>
#include <ctime>

using rovix::test::HarnessOptions;
using rovix::test::ScreenFixture;

namespace {

// The clock reads local time; these cases run in UTC so that the epochs below are the times named.
class UI_TimeScreenTest : public ScreenFixture {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        // The value is copied because the setenv call below may invalidate the pointer from
        // getenv. _hadZone lets TearDown tell a variable to restore from one to remove.
        _savedZone = zone ? zone : "";
        _hadZone = zone != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // The base class is torn down first, while UTC still holds; tzset then makes the C library
    // take up the restored zone.
    void TearDown() override {
        ScreenFixture::TearDown();
        if (_hadZone)
            setenv("TZ", _savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    UI_TimeScreen* clock() const { return watch()->getTimeScreen(); }

private:
    std::string _savedZone;
    bool _hadZone = false;
};

TEST_F(UI_TimeScreenTest, TheClockShowsTwelveHourTimeWithTheCurrentHalfOfTheDayBright) {
    struct Case {
        const char* name;
        int hour, minute;
        const char* text;
        bool am;
    };
    const Case cases[] = {{"00:30", 0, 30, "00:30", true},
                          {"12:05", 12, 5, "12:05", false},
                          {"13:05", 13, 5, "01:05", false},
                          {"23:59", 23, 59, "11:59", false}};
    constexpr std::time_t kMidnight = 1767225600; // 2026-01-01 00:00:00 UTC
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessOptions options;
        // The launch takes a few seconds to the title; start early enough to still be in that minute.
        options.epoch = kMidnight + c.hour * 3600 + c.minute * 60;
        boot({}, options);
        EXPECT_EQ(clock()->getTimeText(), c.text);
        EXPECT_EQ(clock()->getDigits()->getString(), c.text);
        EXPECT_EQ(clock()->getAmMark()->getOpacity(), c.am ? 255 : 102);
        EXPECT_EQ(clock()->getPmMark()->getOpacity(), c.am ? 102 : 255);
    }
}

TEST_F(UI_TimeScreenTest, AChangeOfTheDeviceClockShowsWithinOneSecondAsItsReferencePicturesShow) {
    HarnessOptions options;
    options.epoch = 1767225600 + 11 * 3600 + 59 * 60; // 11:59 UTC
    boot({}, options);
    EXPECT_EQ(clock()->getTimeText(), "11:59");
    const rovix::test::FramePixels::Box region = rovix::test::FramePixels(harness->view()).boxOf(clock());
    expectPicture("clock-am", region);
    // 3600 seconds take 11:59 to 12:59, across noon, so both the digits and the bright mark must
    // change.
    harness->moveClock(3600);
    harness->stepSeconds(1.05);
    EXPECT_EQ(clock()->getDigits()->getString(), "12:59");
    EXPECT_EQ(clock()->getPmMark()->getOpacity(), 255);
    expectPicture("clock-pm", region);
}

} // namespace
