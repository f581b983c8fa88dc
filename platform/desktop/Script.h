#pragma once

#include "engine/Input.h"
#include "engine/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace rovix::desktop {

// One line of an automation script: "at <seconds> <command> ...".
struct ScriptCommand {
    enum class Kind { Key, Tap, Touch, Shot, Dump, Quit };

    int line = 0;
    double seconds = 0; // simulated seconds since launch
    Kind kind = Kind::Quit;
    engine::KeyCode key = engine::KeyCode::None;                           // Key
    engine::InputEvent::Type phase = engine::InputEvent::Type::TouchBegan; // Touch
    engine::Vec2 point;                                                    // Tap, Touch: design units
    std::string path;                                                      // Shot, Dump

    // The frame after which the command runs: the first whose end reaches its time (frames of 1/60 s).
    long frame() const;
};

// An automation script: one command a line, '#' starts a comment, blank lines are skipped. Commands are
// kept in time order; commands of the same time keep the order of their lines.
class Script {
public:
    // Parses the text; on the first line that cannot be read, returns nothing and sets `error` to
    // "<source>:<line>: <why>".
    static std::optional<Script> parse(const std::string& text, const std::string& source,
                                       std::string& error);
    static std::optional<Script> load(const std::string& path, std::string& error);

    const std::vector<ScriptCommand>& commands() const { return _commands; }

private:
    std::vector<ScriptCommand> _commands;
};

} // namespace rovix::desktop
