/*
 * Tests the settings store through the JSON file it keeps: types and defaults, conversion, damaged
 * files, failed writes, delayed writes and sudden death of the process. Most tests set values,
 * drop the single instance and open the file again, as a new process would. Log lines are counted
 * in captured stderr to show that problems are reported and that normal loads are silent. The last
 * test starts a separate writer program, reads its progress through a pipe and kills it at varying
 * moments.
 */
#include "engine/UserDefault.h"

#include "TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::UserDefault;

// A missing file reads as an empty string, the same as an empty one, so tests that care about the
// difference ask the file system.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces any earlier contents. The temporary stream is closed when the statement ends, so the
// text is complete before the store opens the file.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Counts the log prefix instead of newlines, so a message that itself contains a line break still
// counts as one.
int countLogLines(const std::string& text) {
    int lines = 0;
    for (size_t at = text.find("rovix: "); at != std::string::npos; at = text.find("rovix: ", at + 1))
        ++lines;
    return lines;
}

class UserDefaultTest : public testing::Test {
protected:
    void SetUp() override {
        _dir = rovix::test::makeTempDir("rovix-settings");
        _path = _dir + "/settings.json";
    }
    void TearDown() override {
        // Destroying the store writes out changes that are still waiting, so it has to happen
        // while the folder exists.
        UserDefault::destroyInstance();
        fs::remove_all(_dir);
    }

    // The store as a fresh process would see it.
    UserDefault* reopen() {
        // Ends the old instance, which also saves its waiting changes. Pointers from earlier calls
        // are dead after this, so callers have to use the one returned here.
        UserDefault::destroyInstance();
        UserDefault* settings = UserDefault::getInstance();
        settings->setFilePath(_path);
        return settings;
    }

    std::string _dir;
    std::string _path;
};

TEST_F(UserDefaultTest, ValuesSurviveAReloadWithTheirTypes) {
    UserDefault* settings = reopen();
    settings->setBoolForKey("backlight", true);
    settings->setIntegerForKey("sound", 3);
    settings->setFloatForKey("KEY_MAX_DISTANCE", 0.62f);
    settings->setStringForKey("ranking1", "1|200.0|5.00|2");
    settings->setStringForKey("unicode", "caf\xc3\xa9 \"quoted\"");

    settings = reopen();
    EXPECT_TRUE(settings->getBoolForKey("backlight", false));
    EXPECT_EQ(settings->getIntegerForKey("sound", -1), 3);
    // Exact float equality is intended: the stored text must read back as the very same float.
    EXPECT_EQ(settings->getFloatForKey("KEY_MAX_DISTANCE", -1), 0.62f);
    EXPECT_EQ(settings->getStringForKey("ranking1"), "1|200.0|5.00|2");
    EXPECT_EQ(settings->getStringForKey("unicode"), "caf\xc3\xa9 \"quoted\"");

    const auto file = nlohmann::json::parse(readFile(_path));
    EXPECT_TRUE(file["backlight"].is_boolean());
    EXPECT_TRUE(file["sound"].is_number_integer());
    // Widened to double, 0.62f would print as 0.6200000047683716. The file must hold the short
    // form, which still gives the same float when read.
    EXPECT_EQ(file["KEY_MAX_DISTANCE"].dump(), "0.62") << "floats are written in their shortest form";
    EXPECT_TRUE(file["ranking1"].is_string());
}

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
    UserDefault* settings = reopen();
    EXPECT_FALSE(fs::exists(_path)) << "reading must not create the file";
    EXPECT_TRUE(settings->getBoolForKey("backlight", true));
    EXPECT_EQ(settings->getIntegerForKey("mode", -1), -1);
    EXPECT_EQ(settings->getFloatForKey("KEY_MAX_EASY_DISTANCE", -1), -1.0f);
    EXPECT_EQ(settings->getStringForKey("BATTERY_COUNT", "5"), "5");
}

TEST_F(UserDefaultTest, ValuesStoredUnderAnotherTypeConvert) {
    writeFile(_path, R"({"float": 3.7, "negativeFloat": -3.7, "huge": 1e12, "true": true, "int": 7,
                         "wholeText": "12", "decimalText": "2.5", "wordText": "abc", "boolText": "true",
                         "list": [1, 2], "nothing": null})");
    UserDefault* settings = reopen();
    // One stored value with what each of the four getters must make of it.
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        bool asBool;
        const char* asText;
    };
    // Defaults used below: int -1, float -1, bool false, text "default".
    const Case cases[] = {
        {"float", 3, 3.7f, true, "3.7"},
        {"negativeFloat", -3, -3.7f, true, "-3.7"},
        {"huge", INT_MAX, 1e12f, true, "1000000000000.0"},
        {"true", 1, 1.0f, true, "true"},
        {"int", 7, 7.0f, true, "7"},
        {"wholeText", 12, 12.0f, false, "12"},
        {"decimalText", -1, 2.5f, false, "2.5"},
        {"wordText", -1, -1.0f, false, "abc"},
        {"boolText", -1, -1.0f, true, "true"},
        {"list", -1, -1.0f, false, "default"},
        {"nothing", -1, -1.0f, false, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(settings->getIntegerForKey(c.key, -1), c.asInt);
        EXPECT_EQ(settings->getFloatForKey(c.key, -1), c.asFloat);
        EXPECT_EQ(settings->getBoolForKey(c.key, false), c.asBool);
        EXPECT_EQ(settings->getStringForKey(c.key, "default"), c.asText);
    }
}

TEST_F(UserDefaultTest, DeletedValuesAreGoneAfterAReload) {
    UserDefault* settings = reopen();
    settings->setIntegerForKey("mode", 2);
    settings->setIntegerForKey("sound", 4);
    settings->deleteValueForKey("mode");
    // The three changes above follow each other closely, so the reload also shows that a deletion
    // still waiting to be written is not lost.
    settings = reopen();
    EXPECT_EQ(settings->getIntegerForKey("mode", -1), -1);
    EXPECT_EQ(settings->getIntegerForKey("sound", -1), 4);
}

TEST_F(UserDefaultTest, ForEachAndToJsonShowEveryKey) {
    UserDefault* settings = reopen();
    settings->setBoolForKey("backlight", false);
    settings->setIntegerForKey("mode", 1);
    settings->setStringForKey("SKIN_ITEM_INDEX", "3");

    std::vector<std::string> seen;
    settings->forEach(
        [&](const std::string& key, const std::string& value) { seen.push_back(key + "=" + value); });
    // Keys come in byte order, with capitals before small letters, and not in the order they were
    // set. Values arrive as JSON text, which is why the string keeps its quotes.
    EXPECT_EQ(seen, (std::vector<std::string>{"SKIN_ITEM_INDEX=\"3\"", "backlight=false", "mode=1"}));
    // Only the first of the three changes is sure to be on disk by now, so the file has to be
    // brought up to date before it is compared.
    ASSERT_TRUE(settings->flush());
    EXPECT_EQ(nlohmann::json::parse(settings->toJson()), nlohmann::json::parse(readFile(_path)));
}

TEST_F(UserDefaultTest, ABrokenFileStartsEmptyAndIsSetAsideAtTheFirstChange) {
    struct Case {
        const char* name;
        const char* contents;
    };
    const Case cases[] = {
        {"torn JSON", R"({"sound": 3, "mo)"},
        {"not an object", R"([1, 2, 3])"},
        {"empty file", ""},
        {"binary", "\x89PNG\r\n\x1a\n\0\0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case set aside, so the check further down can only see this
        // case's file.
        fs::remove(_path + ".broken");
        writeFile(_path, c.contents);

        testing::internal::CaptureStderr();
        UserDefault* settings = reopen();
        EXPECT_EQ(settings->getIntegerForKey("sound", -1), -1);
        // With nothing changed there is nothing to save, so flush succeeds without replacing the
        // damaged file.
        EXPECT_TRUE(settings->flush());
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLogLines(log), 1) << log;
        EXPECT_NE(log.find(_path), std::string::npos) << "the log line names the file: " << log;
        EXPECT_EQ(readFile(_path), c.contents) << "loading, reading and flushing leave the broken file alone";

        // The first change is the moment at which the old contents move to the ".broken" name and
        // a valid file takes their place.
        settings->setIntegerForKey("sound", 5);
        EXPECT_EQ(readFile(_path + ".broken"), c.contents);
        EXPECT_EQ(reopen()->getIntegerForKey("sound", -1), 5);
    }
}

TEST_F(UserDefaultTest, AFailedWriteKeepsTheValueAndFlushRetries) {
    // The settings folder is a file at first, so nothing can be written under it.
    const std::string blocked = _dir + "/data";
    writeFile(blocked, "");
    // reopen() reads this member, so changing it sends the store to the blocked location.
    _path = blocked + "/settings.json";
    UserDefault* settings = reopen();

    testing::internal::CaptureStderr();
    settings->setIntegerForKey("sound", 2);
    EXPECT_FALSE(settings->flush());
    // Setting the value and flushing may each report the failure, so the number of lines is left
    // open.
    EXPECT_GE(countLogLines(testing::internal::GetCapturedStderr()), 1);
    EXPECT_EQ(settings->getIntegerForKey("sound", -1), 2);

    // With the blocking file gone there is no "data" folder either, so the retry has to create it
    // before it can write.
    fs::remove(blocked);
    EXPECT_TRUE(settings->flush());
    EXPECT_EQ(reopen()->getIntegerForKey("sound", -1), 2);
}

// A value that changes every simulated second in a run faster than real time must not cost a synced write
// each time; a lone change is still on disk at once, and nothing waits past the interval, flush or exit.
TEST_F(UserDefaultTest, ChangesSoonAfterAWriteWaitForTheIntervalThenAllGoToDisk) {
    UserDefault* settings = reopen();
    settings->setIntegerForKey("sound", 1);
    EXPECT_EQ(reopen()->getIntegerForKey("sound", -1), 1) << "a lone change is written at once";

    settings = reopen();
    // The new instance has no earlier write to wait for, so the value 1 goes straight to disk and
    // starts the interval that holds back the next hundred changes.
    settings->setIntegerForKey("count", 1); // written: the store was not written before
    for (int i = 2; i <= 100; ++i)
        settings->setIntegerForKey("count", i);
    settings->setStringForKey("name", "Ana");
    EXPECT_EQ(nlohmann::json::parse(readFile(_path)).value("count", -1), 1) << "changes in a burst wait";
    // Being called is not enough to cause a write: the store itself checks how much time has
    // passed.
    settings->writeIfDue();
    EXPECT_EQ(nlohmann::json::parse(readFile(_path)).value("count", -1), 1) << "the interval is not over";
    // The extra 20 milliseconds put the next call clearly beyond the interval.
    std::this_thread::sleep_for(UserDefault::kMinWriteInterval + std::chrono::milliseconds(20));
    settings->writeIfDue();
    nlohmann::json onDisk = nlohmann::json::parse(readFile(_path));
    EXPECT_EQ(onDisk.value("count", -1), 100);
    EXPECT_EQ(onDisk.value("name", ""), "Ana");

    // A write has just taken place, so both changes would have to wait. flush() must save them at
    // once all the same, the deletion included.
    settings->setIntegerForKey("count", 101);
    settings->deleteValueForKey("name");
    EXPECT_TRUE(settings->flush());
    onDisk = nlohmann::json::parse(readFile(_path));
    EXPECT_EQ(onDisk.value("count", -1), 101);
    EXPECT_FALSE(onDisk.contains("name"));
}

TEST_F(UserDefaultTest, WithoutAFileTheStoreLivesInMemory) {
    UserDefault::destroyInstance();
    UserDefault* settings = UserDefault::getInstance();
    // No path was set on this instance. Values are kept in memory, and flush reports success
    // because there is nothing it could fail to write.
    settings->setIntegerForKey("mode", 2);
    EXPECT_EQ(settings->getIntegerForKey("mode", -1), 2);
    EXPECT_TRUE(settings->flush());
    EXPECT_TRUE(fs::is_empty(_dir));
}

// A started writer and the read end of its output pipe. The receiver has to reap the process and
// close the descriptor. Both stay -1 if no pipe could be made.
struct Child {
    pid_t pid = -1;
    int output = -1;
};

// Starts the writer program on the given settings file with its standard output going into a pipe.
// A failed fork shows as a pid of -1, which the caller checks.
Child startSettingsWriter(const std::string& path) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // Standard output now refers to the pipe, so both original descriptors can be closed
        // before the program is replaced.
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl(ROVIX_SETTINGS_WRITER, ROVIX_SETTINGS_WRITER, path.c_str(), static_cast<char*>(nullptr));
        // Reached only if the program could not be started. _exit skips the exit handlers and
        // stream buffers copied from the test process, which must not run a second time here.
        _exit(127);
    }
    // The parent must give up its copy of the write end, or reading would never come to an end
    // after the writer dies.
    close(pipeEnds[1]);
    return {pid, pipeEnds[0]};
}

// Reads the numbers the writer prints, one a line.
class PrintedValues {
public:
    // The starting value is what last() returns if the writer dies before it prints anything.
    explicit PrintedValues(int output, int before) : _output(output), _last(before) {}

    // Blocks until `count` values arrived or the writer's output ended.
    void waitFor(int count) {
        while (_count < count && readSome()) {
        }
    }
    // Reads to the end of the output (the writer is gone) and returns the last value printed.
    int last() {
        while (readSome()) {
        }
        return _last;
    }

private:
    // Takes in one chunk and returns false at the end of the output or on an error. Blocks while
    // the writer lives and has printed nothing new.
    bool readSome() {
        char buffer[4096];
        const ssize_t count = read(_output, buffer, sizeof buffer);
        if (count <= 0)
            return false;
        // A chunk may end in the middle of a number. After "12\n1" only 12 is taken and the "1"
        // waits, and with "3\n" in the next chunk it becomes 13.
        _pending.append(buffer, static_cast<size_t>(count));
        for (size_t end; (end = _pending.find('\n')) != std::string::npos; _pending.erase(0, end + 1)) {
            _last = std::stoi(_pending.substr(0, end));
            ++_count;
        }
        return true;
    }

    int _output;
    int _last;
    int _count = 0;
    std::string _pending;
};

// Guards against torn writes: a kill at any moment must leave the old or the new file.
TEST_F(UserDefaultTest, AProcessKilledWhileWritingLeavesTheOldOrTheNewValue) {
    // The value known to be in the file after the previous round, and so the one the next writer
    // continues from.
    int committed = 0;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Child child = startSettingsWriter(_path);
        ASSERT_GT(child.pid, 0);
        // Kill at a different moment each round: every fifth round during start-up and the first write,
        // the others after `round` writes and a delay that walks across the next write.
        PrintedValues values(child.output, committed);
        // Round 0 is killed with no delay at all. Round 24 waits for 24 values and then a further
        // 24 * 250 = 6000 microseconds.
        if (round % 5 != 0)
            values.waitFor(round);
        std::this_thread::sleep_for(std::chrono::microseconds(round * 250));
        kill(child.pid, SIGKILL);
        int status = 0;
        // Waiting for the process also makes sure that its end of the pipe is closed, so last()
        // can read to the end without blocking.
        waitpid(child.pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself with status " << status;
        const int printed = values.last();
        close(child.output);

        testing::internal::CaptureStderr();
        UserDefault* settings = reopen();
        const std::string log = testing::internal::GetCapturedStderr();
        if (!fs::exists(_path))
            continue; // killed before its first write
        // A file left by a killed writer must load without complaint, since a torn one would be
        // logged as broken.
        EXPECT_EQ(countLogLines(log), 0) << log;
        const int stored = settings->getIntegerForKey("counter", 0);
        // The kill can fall between replacing the file and printing the number. If 7 was the last
        // value printed, the file may hold 7 or already 8, but nothing else.
        EXPECT_TRUE(stored == printed || stored == printed + 1)
            << "stored " << stored << ", last value reported written " << printed;
        // The padding makes every write 262144 bytes and more, which gives the kill time to fall
        // inside one. Its full length shows that the file is whole.
        EXPECT_EQ(settings->getStringForKey("padding").size(), 256u * 1024u);
        // Takes the stored value and not the printed one, because the file may be one ahead.
        committed = stored;
        for (const auto& entry : fs::directory_iterator(_dir))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
                << "a temporary file left by the killed writer survived the reload";
    }
    // Without this the test would pass even if every round had ended at the early continue.
    EXPECT_GT(committed, 0) << "the writer never got a value written";
}

} // namespace
