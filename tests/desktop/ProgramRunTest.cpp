// The built `rovix` as a user runs it: its flags, its exit codes, and headless scripted runs checked through
// their dumps, screenshots and files.
#include "GifFile.h"
#include "RovixProcess.h"
#include "TestPaths.h"
#include "TestServer.h"

#include "scene/GameScene.h"

#include "engine/FrameStep.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

using Json = nlohmann::json;
using rovix::test::GifFile;
using rovix::test::readFile;
using rovix::test::readGif;
using rovix::test::RovixResult;
using rovix::test::runRovix;
namespace fs = std::filesystem;

namespace {

// A fresh folder to run in; the data directory is "data" inside it.
class ProgramRun : public testing::Test {
protected:
    // A failed test leaves its folder behind, with the dumps, pictures and settings that show what
    // happened.
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(_dir);
    }

    std::string path(const std::string& name) const { return _dir + "/" + name; }
    // Opening a file does not create its folder, so a name such as data/host.json needs the folder
    // made first.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // Text that is not JSON gives a discarded value instead of an exception; is_object() is false
    // for it, which is how the tests notice a damaged or half-written file.
    Json json(const std::string& name) const { return Json::parse(readFile(path(name)), nullptr, false); }
    RovixResult run(std::vector<std::string> arguments) const {
        // The data directory goes in front so that the test's own arguments stay last: a case such
        // as a trailing --script with no value would otherwise swallow the next flag.
        arguments.insert(arguments.begin(), {"--data-dir", "data"});
        return runRovix(arguments, _dir);
    }
    // Signs in by itself at launch, as a player who signed in on an earlier run.
    void signedInBefore() const {
        fs::create_directory(path("data"));
        write("data/host.json", R"({"deviceId": "0f0e0d0c0b0a09080706050403020100", "lastLogin": true})");
    }

    // GoogleTest builds a new fixture object for each test, so tests never share a folder, while
    // several runs inside one test do. The tests of a second launch depend on that.
    std::string _dir = rovix::test::makeTempDir("rovix-program");
};

// The number of distinct colours of a PNG file, and its size; 0 colours when it cannot be read.
struct Picture {
    int width = 0, height = 0;
    std::size_t colours = 0;
};

Picture readPicture(const std::string& file) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded)
        return picture;
    // In this format a pixel is one 32-bit number, so whole pixels can go into the set whatever
    // format the file had.
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!pixels)
        return picture;
    std::set<Uint32> colours;
    for (int y = 0; y < pixels->h; ++y) {
        // The pitch counts bytes, so the row is found with a byte pointer before it is read as
        // 32-bit pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
        colours.insert(row, row + pixels->w);
    }
    // The size is taken from the surface, so this has to come before the surface is freed.
    picture = {pixels->w, pixels->h, colours.size()};
    SDL_FreeSurface(pixels);
    return picture;
}

} // namespace

TEST_F(ProgramRun, HelpVersionAndBadArgumentsAnswerOnTheirStreams) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out; // expected in standard output ("" for none at all)
        std::string err; // expected in standard error ("" for none at all)
    };
    // Requests for information answer on standard output with exit code 0; a bad command line
    // answers on standard error with 2. In both cases the other stream stays empty.
    const Case cases[] = {
        {{"--help"}, 0, "Usage: rovix [options]", ""},
        {{"-h"}, 0, "Usage: rovix [options]", ""},
        {{"--version"}, 0, "rovix ", ""},
        {{"--bogus"}, 2, "", "rovix: unknown flag --bogus"},
        {{"--headless", "now"}, 2, "", "unexpected argument now"},
        {{"--seconds", "0"}, 2, "", "bad value for --seconds \"0\""},
        {{"--windowed=640x"}, 2, "", "bad value for --windowed"},
        {{"--server", "ftp://example.org"}, 2, "", "bad value for --server"},
        {{"--headless", "--record", "run.png"}, 2, "", "bad value for --record"},
        {{"--record", "run.gif"}, 2, "", "--record needs --headless"},
        {{"--headless", "--script"}, 2, "", "--script needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
        const RovixResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // An empty expectation means that nothing at all was printed. Otherwise a part of the text
        // is enough, as for the version, where only the name before the number is fixed.
        if (c.out.empty())
            EXPECT_EQ(result.out, "");
        else
            EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
        if (c.err.empty()) {
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
            EXPECT_NE(result.err.find("Usage: rovix"), std::string::npos)
                << "a bad command line shows the usage";
        }
    }
    // Every run above was given the data directory, so its absence shows that the arguments were
    // settled before any folder was made.
    EXPECT_FALSE(fs::exists(path("data"))) << "nothing ran, so no data directory was made";
}

TEST_F(ProgramRun, HelpNamesEveryFlag) {
    const std::string help = run({"--help"}).out;
    // Each flag is looked for together with the name of its value, so changing the value's name in
    // the help fails here as well.
    for (const char* flag :
         {"--windowed WxH", "--fullscreen", "--lang CODE", "--data-dir DIR", "--server URL|embedded",
          "--seed N", "--headless", "--seconds S", "--script FILE", "--dump FILE", "--record FILE.gif",
          "--autoplay", "--epoch SECONDS", "--help", "--version"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

TEST_F(ProgramRun, AScriptLineThatCannotBeReadStopsTheRunBeforeItStarts) {
    struct Case {
        std::string script;
        std::string error; // after "<file>:"
    };
    const Case cases[] = {
        {"at 1 dump early.json\nat soon key left\n", "2: \"soon\" is not a time in seconds"},
        {"# the title\n\n   at 1 key up   # no such button\n",
         "3: key needs one of: left right option item back"},
        {"at 1 tap 960\n", "1: tap needs a point"},
        {"at 1 touch press 10 10\n", "1: touch needs a phase and a point"},
        {"at 1 shot\n", "1: shot needs a file name"},
        {"at 2 quit now\n", "1: quit takes nothing after it"},
        {"at 1 jump\n", "1: unknown command \"jump\""},
        {"after 1 quit\n", "1: expected \"at <seconds> <command>\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        write("bad.txt", c.script);
        const RovixResult result = run({"--headless", "--script", "bad.txt", "--dump", "end.json"});
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.err.find("bad.txt:" + c.error), std::string::npos) << result.err;
        // Both ways of leaving a dump are covered: end.json would come from the flag at the end of
        // a run, early.json from the valid first line of the first script.
        EXPECT_FALSE(fs::exists(path("end.json"))) << "the run never started";
        EXPECT_FALSE(fs::exists(path("early.json")));
    }
    // A script that cannot be opened has no line to point to, so the message carries the file name
    // alone.
    const RovixResult missing = run({"--headless", "--script", "absent.txt"});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.err.find("absent.txt: cannot read the script"), std::string::npos) << missing.err;
}

// From launch through the maker splash to the title, signed in with the embedded server.
TEST_F(ProgramRun, AHeadlessRunGoesFromTheSplashToTheTitleAndDumpsTheGame) {
    signedInBefore();
    write("run.txt", "at 0.5 dump splash.json   # still the maker splash\n"
                     "at 6 shot title.png\n"
                     "at 6 dump title.json\n"
                     "at 7 quit\n"
                     "at 8 dump never.json\n");
    // No --seconds is given, so the script's quit at 7 is what ends the run, and the dump set for
    // 8 must never be written.
    const RovixResult result = run({"--headless", "--script", "run.txt", "--dump", "end.json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const Json splash = json("splash.json");
    // Simulated time can be compared exactly here: half a second is a whole number of frames and
    // has an exact binary value.
    EXPECT_EQ(splash["time"], 0.5);
    EXPECT_EQ(splash["uiStatus"], UI_STATUS_SPLASH);
    EXPECT_FALSE(splash.contains("screens"));

    const Json title = json("title.json");
    EXPECT_EQ(title["time"], 6.0);
    EXPECT_EQ(title["uiStatus"], UI_STATUS_TITLE);
    EXPECT_EQ(title["popupStatus"], POPUP_NONE);
    EXPECT_EQ(title["loadingCount"], 0);
    EXPECT_EQ(title["popups"], Json::array());
    EXPECT_EQ(title["screens"], Json::array({"title"}));
    EXPECT_FALSE(title.contains("run")) << "no run on the title";
    EXPECT_EQ(title["signedIn"], true);
    ASSERT_TRUE(title["playerId"].is_string());
    EXPECT_FALSE(title["playerId"].get<std::string>().empty());
    EXPECT_EQ(title["user"]["loaded"], true) << "the record came from the embedded server";
    EXPECT_EQ(title["user"]["levels"].size(), 3u);
    // Only the names of the logged host calls are gathered. The check is that a sign-in was among
    // them, not how many calls there were or in which order.
    Json calls = Json::array();
    for (const Json& call : title["host"])
        calls.push_back(call["name"]);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "signInGoogle"), calls.end()) << calls;
    for (const char* member : {"buttons", "option", "config", "battery"})
        EXPECT_TRUE(title.contains(member)) << member;

    // The settings member is the settings store, which the game wrote to the data directory (the last
    // dump is of the moment the file was last written: the battery stores its clock every second).
    const Json stored = json("data/settings.json");
    ASSERT_TRUE(stored.is_object());
    EXPECT_FALSE(stored.empty());
    const Json end = json("end.json");
    EXPECT_EQ(end["settings"], stored);

    EXPECT_EQ(end["time"], 7.0) << "the run ended at the script's quit";
    EXPECT_FALSE(fs::exists(path("never.json")));

    const Picture shot = readPicture(path("title.png"));
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 720);
    EXPECT_GT(shot.colours, 200u) << "the watch, not a blank frame";

    // The next launch is the same player: the device id stays in host.json.
    ASSERT_EQ(run({"--headless", "--seconds", "4", "--dump", "again.json"}).exitCode, 0);
    EXPECT_EQ(json("again.json")["playerId"], title["playerId"]);
}

TEST_F(ProgramRun, TheSameScriptAndSeedRepeatExactly) {
    // A key and a tap on the option button, where the dump says it is, open and close the options.
    std::string script = "at 5 key option\n"
                         "at 5.5 dump 1.json\n"
                         "at 6 key back\n"
                         "at 6.5 dump 2.json\n";
    // This first run only finds out where the option button is drawn. The quit is added to a copy,
    // so the script itself can still be extended below.
    write("first.txt", script + "at 6.5 quit\n");
    ASSERT_EQ(run({"--headless", "--script", "first.txt"}).exitCode, 0);
    const Json options = json("2.json")["buttons"]["watchbody_btn_options"];
    ASSERT_TRUE(options.is_object());
    // The position is pasted into the script as text, so the tap follows the button if the layout
    // moves.
    script += "at 7 tap " + options["x"].dump() + " " + options["y"].dump() + "\n" +
              "at 7.5 dump 3.json\n"
              "at 8 shot 3.png\n";

    std::vector<std::string> files[2];
    for (const char* folder : {"a", "b"}) {
        // Each run gets its own new folder with no saved data, since settings left by one run
        // would give the other a different start. That is also why the program is started directly
        // here and not through run().
        fs::create_directory(path(folder));
        write(std::string(folder) + "/run.txt", script);
        const RovixResult result = runRovix(
            {"--headless", "--seed", "7", "--data-dir", "data", "--script", "run.txt", "--seconds", "8.5"},
            path(folder));
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The folder's letter picks the list: a fills files[0] and b fills files[1], with the
        // files in the same order.
        for (const char* file : {"1.json", "2.json", "3.json", "3.png"})
            files[folder[0] - 'a'].push_back(readFile(path(folder) + "/" + file));
    }
    EXPECT_EQ(Json::parse(files[0][0])["uiStatus"], UI_STATUS_OPTION) << "the O key";
    EXPECT_EQ(Json::parse(files[0][1])["uiStatus"], UI_STATUS_TITLE) << "the back key";
    EXPECT_EQ(Json::parse(files[0][2])["uiStatus"], UI_STATUS_OPTION) << "the tap";
    // The files are compared byte for byte, the screenshot included. The check for emptiness is
    // needed because two empty texts would count as equal.
    for (std::size_t i = 0; i < files[0].size(); ++i)
        EXPECT_TRUE(!files[0][i].empty() && files[0][i] == files[1][i]) << "file " << i << " differs";
}

TEST_F(ProgramRun, ARecordingAndScreenshotsHaveTheFrameSizeAsked) {
    write("run.txt", "at 1 shot frame.png\n");
    const RovixResult result = run({"--headless", "--windowed", "800x450", "--script", "run.txt", "--seconds",
                                    "3", "--record", "run.gif"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Picture shot = readPicture(path("frame.png"));
    EXPECT_EQ(shot.width, 800);
    EXPECT_EQ(shot.height, 450);

    const GifFile gif = readGif(path("run.gif"));
    ASSERT_EQ(gif.error, "") << "giflib reads the whole file";
    // 800 is wider than 640, so the factor is 2, which makes 400 by 225.
    EXPECT_EQ(gif.width, 400) << "the frame shrunk by a whole factor to fit 640 pixels";
    EXPECT_EQ(gif.height, 225);
    EXPECT_TRUE(gif.loops);
    // Three seconds are 180 frames, which give 30 pictures of 10 centiseconds each. Merging equal
    // pictures adds their delays together, so the total stays 300 however many frames are stored.
    EXPECT_EQ(gif.totalCentiseconds(), 300) << "a picture every 6 frames of 1/60 s, timed by simulated time";
    ASSERT_GE(gif.frames.size(), 2u) << "the splash, then the watch";
    // 150 centiseconds are 15 equal pictures merged into one.
    EXPECT_EQ(gif.frames[0].delayCentiseconds, 150) << "the splash is one picture until its logo fades out";
    for (std::size_t i = 1; i < gif.frames.size(); ++i)
        EXPECT_NE(gif.frames[i].rgb, gif.frames[i - 1].rgb) << "frame " << i << " repeats the one before";
}

TEST_F(ProgramRun, AScreenshotOrDumpThatCannotBeWrittenFailsTheRun) {
    // The folder does not exist, so the screenshot cannot be saved. The exit code is 1, apart from
    // the 2 of a bad command line, and the message has to name the file.
    write("run.txt", "at 0.5 shot missing/shot.png\nat 1 quit\n");
    RovixResult result = run({"--headless", "--script", "run.txt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("missing/shot.png"), std::string::npos) << result.err;

    // The same rule holds for the dump written when the run ends, which takes a different route
    // from the script's commands.
    result = run({"--headless", "--seconds", "0.5", "--dump", "missing/end.json"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("missing/end.json"), std::string::npos) << result.err;
}

TEST_F(ProgramRun, AnUnreachableServerLeavesTheGameSignedOutButRunning) {
    signedInBefore();
    // Kept to compare at the end: a failed sign-in must leave the device id and the note of the
    // last login exactly as they were.
    const std::string hostText = readFile(path("data/host.json"));
    // The values cover whole numbers, a boolean and a fraction, so a setting that changes on its
    // way through the game is noticed.
    const Json before = {{"sound", 1}, {"mode", 2}, {"backlight", true}, {"KEY_MAX_HARD_DISTANCE", 3.5}};
    write("data/settings.json", before.dump());
    // The order matters: the back key at 5.5 closes the notice, and only then can the option key
    // open the options. The back key at 7 closes those, so the run ends on the bare title.
    write("run.txt", "at 5 dump offline.json\n"
                     "at 5.5 key back      # closes the notice\n"
                     "at 6 key option\n"
                     "at 6.5 dump options.json\n"
                     "at 7 key back\n");
    const RovixResult result = run({"--headless", "--server", "http://127.0.0.1:1", "--script", "run.txt",
                                    "--seconds", "8", "--dump", "end.json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("sign-in at http://127.0.0.1:1/auth/device failed"), std::string::npos)
        << result.err;

    const Json offline = json("offline.json");
    EXPECT_EQ(offline["signedIn"], false);
    EXPECT_EQ(offline["loadingCount"], 0) << "the busy indicator went with the failed sign-in";
    EXPECT_EQ(offline["popups"], Json::array({"Popup_Notice"}));
    // The options could open only because the notice was gone, so this also proves that the first
    // back key worked.
    EXPECT_EQ(json("options.json")["uiStatus"], UI_STATUS_OPTION) << "the back key works again";
    const Json end = json("end.json");
    EXPECT_EQ(end["uiStatus"], UI_STATUS_TITLE);
    EXPECT_EQ(end["popups"], Json::array());
    EXPECT_EQ(end["signedIn"], false);
    EXPECT_FALSE(fs::exists(path("data/server.db"))) << "no embedded server with --server URL";

    EXPECT_EQ(readFile(path("data/host.json")), hostText);
    const Json after = json("data/settings.json");
    ASSERT_TRUE(after.is_object()) << readFile(path("data/settings.json"));
    // Only the settings written beforehand are compared, as the game may add others of its own.
    for (const auto& [key, value] : before.items())
        EXPECT_EQ(after[key], value) << key;
}

// A first launch's autoplay waits for the catalog: no notice while it comes (a start pressed before it is in
// used to claim the network had failed), and then on to the sign-in popup a new player meets.
TEST_F(ProgramRun, AFirstLaunchsAutoplayMeetsNoNoticeWhileTheCatalogComes) {
    std::string script;
    // This writes 81 dumps, each named after its frame. A step of 3 frames is 0.05 s, so the six
    // decimals of to_string give each time exactly; the conversion to double prevents a
    // whole-number division.
    for (int frame = 120; frame <= 360; frame += 3)
        script += "at " + std::to_string(static_cast<double>(frame) / engine::kFramesPerSecond) + " dump " +
                  std::to_string(frame) + ".json\n";
    write("dumps.txt", script);
    ASSERT_EQ(
        run({"--headless", "--autoplay", "--seed", "7", "--script", "dumps.txt", "--seconds", "6"}).exitCode,
        0);
    bool metSignIn = false;
    for (int frame = 120; frame <= 360; frame += 3) {
        const Json state = json(std::to_string(frame) + ".json");
        ASSERT_TRUE(state.is_object()) << frame;
        for (const Json& popup : state["popups"])
            EXPECT_NE(popup, "Popup_Notice") << "at " << state["time"] << " s";
        // Remembers whether the sign-in popup was up in any dump. Without it the test would also
        // pass if the autoplay had never pressed start.
        metSignIn |= state["popupStatus"] == POPUP_SIGN_IN;
    }
    EXPECT_TRUE(metSignIn) << "the autoplay pressed start once the catalog was in";
}

// Two launches on one data folder: the first signs in from the sign-in popup, plays and spends energy; the
// second signs in by itself, loads the record the first saved and keeps the energy the first spent.
TEST_F(ProgramRun, ASecondLaunchSignsInSilentlyAndGoesOnFromTheFirst) {
    // A fixed clock lets the second launch be placed at a known distance from the first, whatever
    // the real time is.
    const long epoch = 1767258000;
    ASSERT_EQ(run({"--headless", "--autoplay", "--epoch", std::to_string(epoch), "--seconds", "40", "--dump",
                   "first.json"})
                  .exitCode,
              0);
    const Json first = json("first.json");
    ASSERT_EQ(first["signedIn"], true);
    // Collects the first argument of each sign-in call: true when the player asked for it, false
    // when the game tried by itself. Comparing the whole array also fixes the number of calls at
    // one.
    const auto signIns = [](const Json& dump) {
        Json flags = Json::array();
        for (const Json& call : dump["host"])
            if (call["name"] == "signInGoogle")
                flags.push_back(call["args"][0]);
        return flags;
    };
    EXPECT_EQ(signIns(first), Json::array({true})) << "asked for by the player, at the sign-in popup";
    const int energyLeft = first["battery"]["count"].get<int>();
    EXPECT_LT(energyLeft, 5) << "a run was started";
    const Json host = json("data/host.json");
    ASSERT_EQ(host["lastLogin"], true);

    // What the first launch's server kept, read from the data folder's database.
    std::string stored;
    {
        // The server lives only inside this block, so it is gone before the second launch opens
        // the same data folder. The record is copied out to stored because it is needed after
        // that.
        rovix::test::TestServer server(path("data"));
        // Registering a device id that is already known gives back the same player, as the next
        // check confirms, and with it the token that the request needs.
        const rovix::test::DeviceAccount account =
            server.registerDevice(host["deviceId"].get<std::string>(), "Player");
        EXPECT_EQ(Json(account.playerId), first["playerId"]);
        const Json answer = Json::parse(server.postRequest(
            "playerId=" + account.playerId + "&playerName=Player&msgId=getLoadGameData&sendData=&bTest=false",
            account.token));
        ASSERT_EQ(answer["resultCode"], "0") << answer;
        // The record is a string that itself contains JSON, which is why it is parsed a second
        // time further down.
        stored = answer["data"][0]["game_data"].get<std::string>();
    }

    // The first run covered 40 s, so this one starts one second after it ended. It lasts 6 s,
    // which ends 47 s after the first start, well inside the 300 s a battery unit takes to return.
    ASSERT_EQ(
        run({"--headless", "--epoch", std::to_string(epoch + 41), "--seconds", "6", "--dump", "second.json"})
            .exitCode,
        0);
    const Json second = json("second.json");
    EXPECT_EQ(second["signedIn"], true);
    EXPECT_EQ(second["playerId"], first["playerId"]);
    EXPECT_EQ(signIns(second), Json::array({false})) << "silent";
    EXPECT_EQ(second["loadingCount"], 0);
    EXPECT_EQ(second["battery"]["count"], energyLeft) << "no unit is back within 300 s";

    const Json record = Json::parse(stored);
    const Json user = second["user"];
    ASSERT_EQ(user["loaded"], true);
    EXPECT_EQ(user["levels"],
              Json::array({record["level_easy"], record["level_normal"], record["level_hard"]}));
    for (const Json& item : user["items"]) {
        char count[16], used[24];
        // The record names its fields by slot with three digits, so slot 7 is compared with
        // item_007 and item_used_007.
        std::snprintf(count, sizeof count, "item_%03d", item["slot"].get<int>());
        std::snprintf(used, sizeof used, "item_used_%03d", item["slot"].get<int>());
        EXPECT_EQ(item["count"], record[count]) << count;
        EXPECT_EQ(item["used"], record[used]) << used;
    }
}
