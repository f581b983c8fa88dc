/*
 * The parser takes a plain list of arguments and returns options together with an error text, so
 * it is tested without starting a program. An empty error means success, and the tests check it
 * before they read the options. The cases cover accepted values, what stays unset, and the message
 * for each kind of mistake.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

using namespace rovix::desktop;

// Both ways of giving a value are used: "--lang=zh-Hant" in one argument and "--data-dir" followed
// by its value. The line also holds edge values: a seed of -7, whose dash must not make it look
// like a flag, a GIF extension in capitals, and an epoch of 0, the lowest one allowed.
TEST(CommandLine, ReadsEveryFlag) {
    const CommandLine line =
        parseCommandLine({"--windowed", "800x600",  "--fullscreen", "--lang=zh-Hant",
                          "--data-dir", "/tmp/d",   "--server",     "http://127.0.0.1:8080/",
                          "--seed",     "-7",       "--headless",   "--seconds",
                          "2.5",        "--script", "s.txt",        "--dump",
                          "d.json",     "--record", "r.GIF",        "--autoplay",
                          "--epoch",    "0"});
    ASSERT_EQ(line.error, "");
    const DesktopOptions& o = line.options;
    // An assertion rather than an expectation, because the next lines read through the optional.
    ASSERT_TRUE(o.windowed);
    EXPECT_EQ(o.windowed->width, 800);
    EXPECT_EQ(o.windowed->height, 600);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.language, "zh-Hant");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.serverUrl, std::optional<std::string>("http://127.0.0.1:8080/"));
    EXPECT_EQ(o.seed, std::optional<long>(-7));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seconds, std::optional<double>(2.5));
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.dumpPath, "d.json");
    EXPECT_EQ(o.recordPath, "r.GIF");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.epoch, std::optional<std::time_t>(0));
}

// Options that were not given stay unset instead of taking a value here, so later code can tell
// "not given" from a choice. The word "embedded" is such a choice: it gives a server URL that is
// set but empty, unlike the unset one above.
TEST(CommandLine, DefaultsLeaveTheModeToDecide) {
    const CommandLine line = parseCommandLine({});
    ASSERT_EQ(line.error, "");
    EXPECT_FALSE(line.options.windowed);
    EXPECT_FALSE(line.options.serverUrl);
    EXPECT_FALSE(line.options.seed);
    EXPECT_FALSE(line.options.headless);
    EXPECT_EQ(parseCommandLine({"--server", "embedded"}).options.serverUrl, std::optional<std::string>(""));
}

TEST(CommandLine, BadArgumentsSayWhatIsWrong) {
    // Each case holds one mistake. Numbers must be used up to their last character, so "5s" and
    // "1.5" as a seed fail, and the twenty-digit seed is too large for a 64-bit long. The two
    // --record cases differ in cause: "run.png" fails on its extension even with --headless, while
    // "run.gif" fails only because --headless is absent.
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown flag --bogus"},
        {{"stray"}, "unexpected argument stray"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "0"}, "bad value for --seconds"},
        {{"--seconds", "nan"}, "bad value for --seconds"},
        {{"--seconds", "5s"}, "bad value for --seconds"},
        {{"--windowed", "1280"}, "bad value for --windowed"},
        {{"--windowed", "10x10"}, "bad value for --windowed"},
        {{"--windowed", "1280x720x3"}, "bad value for --windowed"},
        {{"--seed", "1.5"}, "bad value for --seed"},
        {{"--seed", "99999999999999999999"}, "bad value for --seed"},
        {{"--epoch", "-1"}, "bad value for --epoch"},
        {{"--lang", "en;rm -rf"}, "bad value for --lang"},
        {{"--server", "ftp://host/"}, "bad value for --server"},
        {{"--server", "http://"}, "bad value for --server"},
        {{"--server", "http://host/a b"}, "bad value for --server"},
        {{"--record", "run.png", "--headless"}, "bad value for --record"},
        {{"--record", "run.gif"}, "--record needs --headless"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--data-dir="}, "bad value for --data-dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // Searches for the text instead of comparing it whole, so a message may say more than the
        // part given in the table.
        EXPECT_NE(parseCommandLine(c.arguments).error.find(c.error), std::string::npos)
            << parseCommandLine(c.arguments).error;
    }
}

TEST(CommandLine, UsageNamesEveryFlag) {
    const std::string usage = usageText();
    for (const char* flag :
         {"--windowed", "--fullscreen", "--lang", "--data-dir", "--server", "--seed", "--headless",
          "--seconds", "--script", "--dump", "--record", "--autoplay", "--epoch", "--version", "--help"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}
