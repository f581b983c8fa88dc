// The page's address: what its query string may ask for, and what it must ignore.
#include "PageOptions.h"

#include <gtest/gtest.h>

using rovix::web::PageOptions;

namespace {

TEST(PageOptionsTest, TheQueryAsksForWhatTheDesktopsFlagsDo) {
    const PageOptions options =
        PageOptions::parse("?seed=7&lang=zh-Hant&epoch=1767258000&autoplay=1&step=test");
    EXPECT_EQ(options.seed, 7);
    EXPECT_EQ(options.language, "zh-Hant");
    EXPECT_EQ(options.epoch, 1767258000);
    EXPECT_TRUE(options.autoplay);
    EXPECT_TRUE(options.testStepping);
    EXPECT_EQ(options.error, "");

    const PageOptions plain = PageOptions::parse("");
    EXPECT_FALSE(plain.seed || plain.epoch || plain.autoplay || plain.testStepping);
    EXPECT_EQ(plain.language, "");
    EXPECT_EQ(PageOptions::parse("utm_source=x&seed=-3").seed, -3) << "unknown names are passed over";
}

// A link anyone can write: a bad value leaves its option unset and says so, and never reaches the game.
TEST(PageOptionsTest, BadValuesAreIgnoredWithALine) {
    const char* queries[] = {
        "seed=",
        "seed=7x",
        "seed=99999999999999999999",
        "epoch=-1",
        "epoch=1e9",
        "lang=",
        "lang=%3Cscript%3E",
        "lang=en;rm",
        "lang=aaaaaaaaaaaaaaaaa",
        "step=1",
        "autoplay=yes",
        "seed",
    };
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        const PageOptions options = PageOptions::parse(query);
        EXPECT_FALSE(options.seed || options.epoch || options.autoplay || options.testStepping);
        EXPECT_EQ(options.language, "");
        EXPECT_NE(options.error.find("is not a usable value"), std::string::npos) << options.error;
    }
}

} // namespace
