/*
 * Tests the script language that drives the game and the player that carries it out. The parser
 * tests feed text to Script::parse and check the commands, their frames and the error messages.
 * The player test hands a parsed script to ScriptPlayer and calls runDue() with rising frame
 * numbers, while a recording target writes down each request as a short string, so order and
 * repetition can be compared as plain lists.
 */
#include "Script.h"
#include "ScriptPlayer.h"

#include <gtest/gtest.h>

using namespace rovix::desktop;
using engine::InputEvent;
using engine::KeyCode;

namespace {

// A failed parse marks the test as failed but does not stop it: the caller goes on with an empty
// script. Tests that index the commands therefore assert their number first.
Script parsed(const std::string& text) {
    std::string error;
    std::optional<Script> script = Script::parse(text, "s.txt", error);
    EXPECT_TRUE(script) << error;
    return script ? *script : Script();
}

// Writes down what the script asked for, one word a command.
class RecordingTarget : public ScriptTarget {
public:
    void input(const InputEvent& event) override {
        // The event type is the index into this array, so the names must stand in the order of the
        // enum's values.
        const char* names[] = {"down", "move", "up", "cancel"};
        done.push_back(std::string(names[static_cast<int>(event.type)]) + " " +
                       std::to_string(static_cast<int>(event.location.x)) + "," +
                       std::to_string(static_cast<int>(event.location.y)));
    }
    // Keys are recorded by their numeric value, so an expected string such as "key 6" depends on
    // the values of KeyCode.
    void pressKey(KeyCode key) override { done.push_back("key " + std::to_string(static_cast<int>(key))); }
    void shot(const std::string& path) override { done.push_back("shot " + path); }
    void dump(const std::string& path) override { done.push_back("dump " + path); }
    void quit() override { done.push_back("quit"); }

    std::vector<std::string> done;
};

} // namespace

TEST(Script, ReadsEveryCommand) {
    const Script script = parsed("# a run\n"
                                 "\n"
                                 "at 3.5 key left            # a watch button\n"
                                 "at 3.5 key right\n"
                                 "at 3.5 key option\n"
                                 "at 3.5 key item\n"
                                 "at 3.5 key back\n"
                                 "at 4.0 tap 960 540\n"
                                 "at 4 touch down 10.5 20\n"
                                 "at 4 touch move 11 21\n"
                                 "at 4 touch up 12 22\n"
                                 "at 10 shot my run.png\n"
                                 "\tat 10   dump state.json  \n"
                                 "at 12 quit\n");
    const auto& c = script.commands();
    // Fourteen lines give twelve commands: the comment line and the blank line produce none.
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ(c[0].key, KeyCode::LeftArrow);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].key, KeyCode::RightArrow);
    EXPECT_EQ(c[2].key, KeyCode::O);
    EXPECT_EQ(c[3].key, KeyCode::I);
    EXPECT_EQ(c[4].key, KeyCode::Back);
    EXPECT_EQ(c[5].kind, ScriptCommand::Kind::Tap);
    EXPECT_EQ(c[5].point, engine::Vec2(960, 540));
    EXPECT_EQ(c[6].phase, InputEvent::Type::TouchBegan);
    // The fraction of a coordinate survives parsing; only the recording target cuts it to a whole
    // number.
    EXPECT_EQ(c[6].point, engine::Vec2(10.5f, 20));
    EXPECT_EQ(c[7].phase, InputEvent::Type::TouchMoved);
    EXPECT_EQ(c[8].phase, InputEvent::Type::TouchEnded);
    EXPECT_EQ(c[9].kind, ScriptCommand::Kind::Shot);
    // A file name runs to the end of the line, so the space inside it stays, while the dump line
    // below shows that spaces around a name are dropped.
    EXPECT_EQ(c[9].path, "my run.png");
    EXPECT_EQ(c[10].kind, ScriptCommand::Kind::Dump);
    EXPECT_EQ(c[10].path, "state.json");
    EXPECT_EQ(c[11].kind, ScriptCommand::Kind::Quit);
}

TEST(Script, TimesBecomeFramesOfASixtiethOfASecond) {
    // The values pin down rounding to the nearest frame. 0.01 s is 0.6 of a frame and gives 1,
    // where cutting off would give 0; 0.0166666667 s is a hair over one frame and still gives 1,
    // where rounding up would give 2; 2.51 s is 150.6 frames and gives 151.
    const struct {
        const char* time;
        long frame;
    } cases[] = {{"0", 0},     {"0.01", 1}, {"0.0166666667", 1}, {"1", 60},
                 {"3.5", 210}, {"10", 600}, {"2.51", 151}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        const Script script = parsed(std::string("at ") + c.time + " quit\n");
        ASSERT_EQ(script.commands().size(), 1u);
        EXPECT_EQ(script.commands()[0].frame(), c.frame);
    }
}

TEST(Script, ALineThatCannotBeReadNamesItsNumberAndWhy) {
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"at 1 jump", "unknown command \"jump\""},
        {"1 key left", "expected \"at <seconds> <command>\""},
        {"at soon key left", "\"soon\" is not a time"},
        {"at -1 key left", "\"-1\" is not a time"},
        {"at inf quit", "\"inf\" is not a time"},
        {"at 1", "a command is missing"},
        {"at 1 key up", "key needs one of"},
        {"at 1 key left right", "key needs one of"},
        {"at 1 tap 960", "tap needs a point"},
        {"at 1 tap 960 x", "tap needs a point"},
        {"at 1 touch press 1 2", "touch needs a phase and a point"},
        {"at 1 touch down 1", "touch needs a phase and a point"},
        {"at 1 shot", "shot needs a file name"},
        {"at 1 dump   # no file", "dump needs a file name"},
        {"at 1 quit now", "quit takes nothing after it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        const std::string text = std::string("# first\nat 0.5 key left\n") + c.line + "\nat 2 quit\n";
        EXPECT_FALSE(Script::parse(text, "run.txt", error));
        // rfind with position 0 matches only at the start, so this checks that the message begins
        // with the file name and line number.
        EXPECT_EQ(error.rfind("run.txt:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Script::load("/nonexistent/run.txt", error));
    EXPECT_NE(error.find("/nonexistent/run.txt"), std::string::npos) << error;
}

TEST(ScriptPlayer, RunsCommandsWhenTheirFrameIsReachedInTimeThenLineOrder) {
    // The commands are out of time order on purpose: the tap on the second line is due at frame
    // 30, the dump on the first only at frame 60.
    ScriptPlayer player(parsed("at 1 dump b.json\n"
                               "at 0.5 tap 1 2\n"
                               "at 1 shot a.png\n"
                               "at 2 key back\n"
                               "at 2 quit\n"
                               "at 2 dump never.json\n"));
    RecordingTarget target;
    // 0.5 s is frame 30, so one frame earlier nothing may run.
    player.runDue(29, target);
    EXPECT_TRUE(target.done.empty());
    player.runDue(30, target);
    // A tap reaches the target as a press and a release at the same point, both within one call.
    EXPECT_EQ(target.done, (std::vector<std::string>{"down 1,2", "up 1,2"}));
    player.runDue(60, target);
    // Calling again with the same frame must add nothing, as a command runs only once.
    player.runDue(60, target);
    EXPECT_EQ(target.done, (std::vector<std::string>{"down 1,2", "up 1,2", "dump b.json", "shot a.png"}));
    // The frame jumps far past 120, where the last commands are due: they still run, in line
    // order, up to the quit.
    player.runDue(500, target);
    EXPECT_EQ(target.done.back(), "quit") << "nothing after a quit runs";
    EXPECT_EQ(target.done[target.done.size() - 2], "key 6");
}
