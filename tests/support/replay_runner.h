#pragma once

#include <string>
#include <vector>

namespace testing_world {

// One run of the built `hidden-objects replay` program, as a test sees it.
struct ReplayRun {
  int status = -1;  // the exit status; -1 when the program could not run or did not exit
  std::string out;  // standard output: the trace
  std::string err;  // standard error: the log echo and the error lines

  // Standard output line by line.
  std::vector<std::string> lines() const;
};

// How the script reaches the program: as a file named on the command line, or on standard
// input with "-" as SCRIPT.
enum class ScriptFrom { File, StandardInput };

// Whether this build has the replay program (it needs nothing beyond the headless backend, so
// every native build has it).
bool replayProgramBuilt();

// Runs the script text, written to a temporary file first and removed after the run.
// `options` come before SCRIPT, one argument each; `environment` holds NAME=value entries
// that replace or add to the test's own.
ReplayRun runReplay(const std::string& script, const std::vector<std::string>& options = {},
                    ScriptFrom from = ScriptFrom::File,
                    const std::vector<std::string>& environment = {});
ReplayRun runReplay(const std::vector<std::string>& script_lines,
                    const std::vector<std::string>& options = {});
// Runs a script file as it is (any file: a folder, a device, a named pipe), named on the command
// line or as standard input.
ReplayRun runReplayFile(const std::string& script_file,
                        const std::vector<std::string>& options = {},
                        ScriptFrom from = ScriptFrom::File);
// Runs the script text with standard output going to `trace_file` (a device such as /dev/full,
// where every write fails) instead of being kept: `out` stays empty.
ReplayRun runReplayTracingTo(const std::string& script, const std::string& trace_file);
// Runs the script text with the standard descriptors in `closed` (0, 1, 2) closed, as a shell's
// `<&-`, `>&-` and `2>&-` start it; what goes to one that is open is kept as usual.
ReplayRun runReplayClosing(const std::string& script, const std::vector<std::string>& options,
                           const std::vector<int>& closed);

}  // namespace testing_world
