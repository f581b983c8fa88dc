/*
 * Turns the program's arguments into DesktopOptions, driven by a table that gives each flag its
 * parser and the wording for a bad value. parseCommandLine looks the name up in flags(), finds the
 * value and hands it to the flag's apply function, which checks and stores it. It stops at the
 * first bad argument, so the options are complete only when `error` is empty. usageText is
 * separate prose: a changed flag, limit or default has to be changed there by hand too.
 */
#include "CommandLine.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace rovix::desktop {

namespace {

// Largest window or frame side; far beyond any screen, small enough for a frame buffer to fit in memory.
constexpr int kMaxFrameSide = 8192;
// Both side limits are inclusive and are spelled out again in the error text of --windowed.
constexpr int kMinFrameSide = 64;
// Simulated seconds: a hundred days is more than any soak run.
constexpr double kMaxSeconds = 100.0 * 24 * 3600;
// The game clock as Unix seconds: up to the end of the year 9999.
constexpr long long kMaxEpoch = 253402300799LL;
constexpr std::size_t kMaxLanguageTag = 35;
constexpr std::size_t kMaxUrl = 2048;

// Accepts a decimal number that fills the whole text. The 20 characters allowed are just enough
// for the longest 64-bit value, -9223372036854775808. `value` may be changed even when the result
// is false.
bool parseWholeNumber(const std::string& text, long long& value) {
    if (text.empty() || text.size() > 20)
        return false;
    // strtoll reports overflow only through errno and never clears it, so an old error would
    // otherwise look like a new one.
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    // The end check refuses "12a" and a lone "-". strtoll itself would accept a leading space, tab
    // or plus sign, so those are looked for separately.
    return errno == 0 && end == text.c_str() + text.size() && text.find_first_of(" \t+") == std::string::npos;
}

bool parseFrameSize(const std::string& text, FrameSize& size) {
    // Splits at the first x: "1280x720" gives 1280 and 720. In "64x64x64" the second part is
    // "64x64", which is no whole number, so the size is refused.
    const std::size_t x = text.find_first_of("xX");
    long long width = 0, height = 0;
    if (x == std::string::npos || !parseWholeNumber(text.substr(0, x), width) ||
        !parseWholeNumber(text.substr(x + 1), height))
        return false;
    // Checked while still long long, so a huge number cannot be cut down into the allowed range by
    // the cast to int.
    if (width < kMinFrameSide || width > kMaxFrameSide || height < kMinFrameSide || height > kMaxFrameSide)
        return false;
    size.width = static_cast<int>(width);
    size.height = static_cast<int>(height);
    return true;
}

// Checks only the length and the characters, not whether the language exists: "zh-Hant" passes,
// "en_US" fails on the underscore.
bool isLanguageTag(const std::string& tag) {
    if (tag.empty() || tag.size() > kMaxLanguageTag)
        return false;
    for (const char c : tag)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

bool endsWithGif(const std::string& path) {
    // At least one character must come before the suffix, so ".gif" alone is refused.
    if (path.size() < 5)
        return false;
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".gif";
}

// One flag: whether it takes a value, and what it does with it (false: the value is bad).
struct Flag {
    bool takesValue;
    // May store the value before refusing it, as --lang does, so a false result does not mean the
    // options are unchanged.
    std::function<bool(DesktopOptions&, const std::string&)> apply;
    const char* expected; // what a good value looks like, for the error
};

// The table is built on the first call and lives until the program ends, so parseCommandLine can
// hold references to its entries.
const std::map<std::string, Flag>& flags() {
    static const std::map<std::string, Flag> table = {
        {"--windowed",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              FrameSize size;
              if (!parseFrameSize(v, size))
                  return false;
              // Set only after the whole size has parsed; a bad one leaves the option unset.
              o.windowed = size;
              return true;
          },
          "WIDTHxHEIGHT, each 64..8192"}},
        {"--fullscreen",
         {false, [](DesktopOptions& o, const std::string&) { return o.fullscreen = true; }, ""}},
        {"--lang",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              o.language = v;
              return isLanguageTag(v);
          },
          "a language tag such as en, ko or zh-Hant"}},
        {"--data-dir",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              o.dataDir = v;
              return !v.empty();
          },
          "a directory"}},
        {"--server",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              // Handled before the URL check, which would refuse the word. The option then holds
              // an empty string, which is not the same as being unset.
              if (v == "embedded") {
                  o.serverUrl = "";
                  return true;
              }
              o.serverUrl = v;
              return isServerUrl(v);
          },
          "\"embedded\" or an http:// or https:// URL"}},
        {"--seed",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              long long seed = 0;
              if (!parseWholeNumber(v, seed))
                  return false;
              o.seed = static_cast<long>(seed);
              return true;
          },
          "a whole number"}},
        {"--headless", {false, [](DesktopOptions& o, const std::string&) { return o.headless = true; }, ""}},
        {"--seconds",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              char* end = nullptr;
              const double seconds = std::strtod(v.c_str(), &end);
              // strtod also reads "inf" and "nan". NaN would slip through both range comparisons,
              // since each is false for it, so isfinite has to stop it. "1e3" is accepted and
              // means 1000.
              if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(seconds) || seconds <= 0 ||
                  seconds > kMaxSeconds)
                  return false;
              o.seconds = seconds;
              return true;
          },
          "seconds above 0"}},
        {"--script",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              o.scriptPath = v;
              return !v.empty();
          },
          "a file"}},
        {"--dump",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              o.dumpPath = v;
              return !v.empty();
          },
          "a file"}},
        {"--record",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              o.recordPath = v;
              return endsWithGif(v);
          },
          "a file ending in .gif"}},
        {"--autoplay", {false, [](DesktopOptions& o, const std::string&) { return o.autoplay = true; }, ""}},
        {"--epoch",
         {true,
          [](DesktopOptions& o, const std::string& v) {
              long long epoch = 0;
              // The bounds are checked before the cast to time_t; 0 itself is allowed.
              if (!parseWholeNumber(v, epoch) || epoch < 0 || epoch > kMaxEpoch)
                  return false;
              o.epoch = static_cast<std::time_t>(epoch);
              return true;
          },
          "Unix seconds, 0 or more"}},
        {"--help", {false, [](DesktopOptions& o, const std::string&) { return o.help = true; }, ""}},
        {"-h", {false, [](DesktopOptions& o, const std::string&) { return o.help = true; }, ""}},
        {"--version", {false, [](DesktopOptions& o, const std::string&) { return o.version = true; }, ""}},
    };
    return table;
}

} // namespace

bool isServerUrl(const std::string& url) {
    if (url.size() > kMaxUrl)
        return false;
    std::size_t hostStart = 0;
    if (url.rfind("http://", 0) == 0)
        hostStart = 7;
    else if (url.rfind("https://", 0) == 0)
        hostStart = 8;
    else
        return false;
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == ':')
        return false;
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return false;
    return true;
}

// A flag given twice keeps its later value.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        const std::size_t equals = name.find('=');
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const auto found = flags().find(name);
        if (found == flags().end()) {
            result.error = name.rfind("-", 0) == 0 ? "unknown flag " + name : "unexpected argument " + name;
            return result;
        }
        const Flag& flag = found->second;
        // Even an empty value counts here, so "--headless=" is an error.
        if (!flag.takesValue && value) {
            result.error = name + " takes no value";
            return result;
        }
        if (flag.takesValue && !value) {
            if (i + 1 >= arguments.size()) {
                result.error = name + " needs a value: " + flag.expected;
                return result;
            }
            // Takes the next argument whatever it looks like, and steps over it. This lets "--seed
            // -5" work, but "--script --headless" reads "--headless" as the file name.
            value = arguments[++i];
        }
        if (!flag.apply(result.options, value.value_or(""))) {
            // `value` is set whenever this line runs: the flags without a value return the true
            // they have just assigned, so they cannot fail.
            result.error = "bad value for " + name + " \"" + *value + "\": expected " + flag.expected;
            return result;
        }
    }
    // Checked after the loop, so --record and --headless may come in either order.
    if (!result.options.recordPath.empty() && !result.options.headless)
        result.error = "--record needs --headless";
    return result;
}

// The default sizes, the headless epoch and the script commands are plain text here, not read from
// the constants or the table.
std::string usageText() {
    return "Usage: rovix [options]\n"
           "Rovix, a liquid-crystal car game on a wrist watch.\n"
           "\n"
           "  --windowed WxH         window size in pixels (default 1280x720); with --headless, the frame\n"
           "  --fullscreen           start in full screen (F11 or Alt+Enter switches)\n"
           "  --lang CODE            language tag such as en, ko, zh-Hant (default: from LC_ALL, "
           "LC_MESSAGES,\n"
           "                         LANG)\n"
           "  --data-dir DIR         where settings.json, host.json and server.db live\n"
           "                         (default: $XDG_DATA_HOME/rovix, else ~/.local/share/rovix)\n"
           "  --server URL|embedded  the game server's base URL, or \"embedded\" to run one inside the game\n"
           "                         on a free loopback port (the default)\n"
           "  --seed N               seed of the random generator (default: the launch time; 1 when "
           "headless)\n"
           "\n"
           "Headless runs and automation:\n"
           "  --headless             no window and no sound: frames of exactly 1/60 s as fast as the "
           "machine\n"
           "                         allows, on simulated time (frame 1280x720, so design 1920x1080)\n"
           "  --seconds S            stop after S simulated seconds\n"
           "  --script FILE          run the commands of FILE (below)\n"
           "  --dump FILE            write the state dump (JSON) when the run ends\n"
           "  --record FILE.gif      write the run as an animated GIF (headless only)\n"
           "  --autoplay             play by itself: start runs, steer, answer the popups\n"
           "  --epoch SECONDS        Unix time the game clock starts at; it then follows simulated time\n"
           "                         (default when headless: 1767258000)\n"
           "\n"
           "  --help                 show this text\n"
           "  --version              show the version\n"
           "\n"
           "Script: one command a line, '#' starts a comment, times in simulated seconds since launch;\n"
           "points in design units, origin bottom left, y up:\n"
           "  at 3.5 key left        a watch button or the back key: left right option item back\n"
           "  at 4 tap 960 540       touch down and up at a point\n"
           "  at 4 touch down 960 540   one touch phase: down, move, up\n"
           "  at 10 shot run.png     screenshot of the whole window\n"
           "  at 10 dump state.json  the state dump\n"
           "  at 12 quit\n"
           "\n"
           "Keys: Left/A and Right/D press the watch's left and right buttons, O options, I the item shop,\n"
           "Escape/Backspace is the back key, F11 or Alt+Enter switches full screen.\n";
}

} // namespace rovix::desktop
