/*
 * Parses automation scripts into commands sorted by the frame they run after. parse() strips each
 * line of its comment and outer spaces and gives the rest to readCommand(), which fills one
 * ScriptCommand or returns the reason it cannot. The first such reason ends the parse, so a script
 * is taken whole or not at all. load() reads the file and passes its text on to parse().
 */
#include "Script.h"

#include "engine/FrameStep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace rovix::desktop {

namespace {

// Any script time beyond this is a typing error rather than a plan (a hundred days).
constexpr double kMaxSeconds = 100.0 * 24 * 3600;
// Points this far outside the design area are a typing error.
constexpr float kMaxCoordinate = 100000;

using engine::InputEvent;
using engine::KeyCode;

// readCommand() compares iterators from separate calls, which works because each call returns the
// same static map.
const std::map<std::string, KeyCode>& keyNames() {
    static const std::map<std::string, KeyCode> names = {{"left", KeyCode::LeftArrow},
                                                         {"right", KeyCode::RightArrow},
                                                         {"option", KeyCode::O},
                                                         {"item", KeyCode::I},
                                                         {"back", KeyCode::Back}};
    return names;
}

const std::map<std::string, InputEvent::Type>& phaseNames() {
    static const std::map<std::string, InputEvent::Type> names = {{"down", InputEvent::Type::TouchBegan},
                                                                  {"move", InputEvent::Type::TouchMoved},
                                                                  {"up", InputEvent::Type::TouchEnded}};
    return names;
}

// The whole word has to be a number: strtod() stops at the "s" of "1.5s", so that is refused.
// isfinite() refuses "inf", "nan" and overflow such as "1e999". `value` may be written even when
// the answer is false.
bool readNumber(const std::string& word, double& value) {
    if (word.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(value);
}

// The carriage return counts as a space so that lines ending in CRLF read the same; load() opens
// the file in binary mode, which keeps them.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Reads one command into `command`; returns why it cannot, or "" when it can.
std::string readCommand(const std::string& text, ScriptCommand& command) {
    // Words that are missing stay empty, so a short line fails at the first word it lacks: "at"
    // alone is reported as a bad time.
    std::istringstream words(text);
    std::string at, time, name;
    words >> at >> time >> name;
    if (at != "at")
        return "expected \"at <seconds> <command>\"";
    // Both ends are allowed: 0 and exactly 8640000 seconds pass.
    if (!readNumber(time, command.seconds) || command.seconds < 0 || command.seconds > kMaxSeconds)
        return "\"" + time + "\" is not a time in seconds";
    if (name.empty())
        return "a command is missing after the time";

    std::vector<std::string> rest;
    for (std::string word; words >> word;)
        rest.push_back(word);
    // The range is checked on the doubles, before they are narrowed to float, and the command's
    // point is set only when both coordinates are good.
    auto readPoint = [&command](const std::string& x, const std::string& y) {
        double px = 0, py = 0;
        if (!readNumber(x, px) || !readNumber(y, py) || std::fabs(px) > kMaxCoordinate ||
            std::fabs(py) > kMaxCoordinate)
            return false;
        command.point = engine::Vec2(static_cast<float>(px), static_cast<float>(py));
        return true;
    };

    if (name == "key") {
        command.kind = ScriptCommand::Kind::Key;
        // A wrong number of words gives end(), the same as an unknown name, so one test covers
        // both and rest[0] is not read when it is missing.
        const auto key = rest.size() == 1 ? keyNames().find(rest[0]) : keyNames().end();
        if (key == keyNames().end())
            return "key needs one of: left right option item back";
        command.key = key->second;
    } else if (name == "tap") {
        command.kind = ScriptCommand::Kind::Tap;
        if (rest.size() != 2 || !readPoint(rest[0], rest[1]))
            return "tap needs a point: tap X Y";
    } else if (name == "touch") {
        command.kind = ScriptCommand::Kind::Touch;
        // Any count but three gives end(), and the || below then stops before rest[1] and rest[2]
        // are read.
        const auto phase = rest.size() == 3 ? phaseNames().find(rest[0]) : phaseNames().end();
        if (phase == phaseNames().end() || !readPoint(rest[1], rest[2]))
            return "touch needs a phase and a point: touch down|move|up X Y";
        command.phase = phase->second;
    } else if (name == "shot" || name == "dump") {
        command.kind = name == "shot" ? ScriptCommand::Kind::Shot : ScriptCommand::Kind::Dump;
        // The file is the rest of the line, so a name may hold spaces.
        const std::size_t afterName = text.find(name, text.find(time) + time.size()) + name.size();
        // The search for the command word began after the time, so a file name that repeats it
        // does no harm: "at 2 shot my shot.png" gives "my shot.png".
        command.path = trimmed(text.substr(afterName));
        if (command.path.empty())
            return name + " needs a file name";
    } else if (name == "quit") {
        command.kind = ScriptCommand::Kind::Quit;
        if (!rest.empty())
            return "quit takes nothing after it";
    } else {
        return "unknown command \"" + name + "\" (key, tap, touch, shot, dump, quit)";
    }
    return {};
}

} // namespace

// The sort in parse() and ScriptPlayer::runDue() both use this, so the sorted order is also the
// order in which commands fall due.
long ScriptCommand::frame() const {
    return engine::framesIn(seconds);
}

std::optional<Script> Script::parse(const std::string& text, const std::string& source, std::string& error) {
    Script script;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank lines are skipped, so the number matches the line in the file.
        ++number;
        // A '#' starts a comment wherever it stands, so a file name cannot hold one.
        const std::string content = trimmed(line.substr(0, line.find('#')));
        if (content.empty())
            continue;
        ScriptCommand command;
        command.line = number;
        const std::string why = readCommand(content, command);
        if (!why.empty()) {
            error = source + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        script._commands.push_back(command);
    }
    // Sorted by frame, not by seconds, and stable: 0.505 written above 0.501 stays first, since
    // both fall due after frame 31.
    std::stable_sort(script._commands.begin(), script._commands.end(),
                     [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame() < b.frame(); });
    return script;
}

std::optional<Script> Script::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the script";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, error);
}

} // namespace rovix::desktop
