/*
 * Walks the script with one index that only moves forward and turns each due command into calls on
 * the ScriptTarget. The commands are sorted by frame, so the loop can stop at the first that is
 * not due.
 */
#include "ScriptPlayer.h"

namespace rovix::desktop {

void ScriptPlayer::runDue(long frames, ScriptTarget& target) {
    using Kind = ScriptCommand::Kind;
    while (_next < _script.commands().size() && _script.commands()[_next].frame() <= frames) {
        // The index moves on before the command acts, so a command runs at most once.
        const ScriptCommand& command = _script.commands()[_next++];
        engine::InputEvent event;
        event.location = command.point;
        switch (command.kind) {
        case Kind::Key:
            target.pressKey(command.key);
            break;
        case Kind::Tap:
            event.type = engine::InputEvent::Type::TouchBegan;
            target.input(event);
            event.type = engine::InputEvent::Type::TouchEnded;
            target.input(event);
            break;
        case Kind::Touch:
            event.type = command.phase;
            target.input(event);
            break;
        case Kind::Shot:
            target.shot(command.path);
            break;
        case Kind::Dump:
            target.dump(command.path);
            break;
        case Kind::Quit:
            target.quit();
            // Later commands stay unrun in this call, even those of the same frame.
            return;
        }
    }
}

} // namespace rovix::desktop
