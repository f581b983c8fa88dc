#pragma once

namespace rovix::desktop {

// The whole of `rovix`: reads the command line, sets up the data directory, the resources, sound, the game
// clock, the game server, the view and the host, launches the game, runs it and takes everything down again.
// Returns the exit status: 0; 1 when the program could not run or an output failed; 2 for bad arguments or
// a script that cannot be read.
int runProgram(int argc, char** argv);

} // namespace rovix::desktop
