#pragma once

#include "Script.h"

#include <string>

namespace rovix::desktop {

// What the commands of a script act on.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void input(const engine::InputEvent& event) = 0;
    // Pressed and released in the same frame.
    virtual void pressKey(engine::KeyCode key) = 0;
    virtual void shot(const std::string& path) = 0;
    virtual void dump(const std::string& path) = 0;
    virtual void quit() = 0;
};

// Plays a script against the frame count of a run.
class ScriptPlayer {
public:
    explicit ScriptPlayer(Script script) : _script(std::move(script)) {}

    // Runs, in order, every command not run yet whose frame has been reached after `frames` frames.
    void runDue(long frames, ScriptTarget& target);
    bool isFinished() const { return _next >= _script.commands().size(); }

private:
    Script _script;
    std::size_t _next = 0;
};

} // namespace rovix::desktop
