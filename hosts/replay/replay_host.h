#pragma once

namespace replay {

// The headless replay host: plays the platform's part (module-load entry, then the start-up
// entry with the window size), runs a script of frames, touches and lifecycle calls on a
// virtual clock and prints the trace as JSON Lines on stdout. `argv` holds the arguments
// after "replay". Exit status: 0 done, 1 the run could not start (unreadable script, no
// temporary store) or its trace could not be written to stdout, 2 bad arguments or a script
// line that could not be carried out (its number is on stderr), 3 the script ran to its end
// but a flush of the store failed (progress not saved: each such line is on stderr, each
// failed flush marked in the trace).
int runReplay(int argc, char** argv);

}  // namespace replay
