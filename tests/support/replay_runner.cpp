/*
 * Runs the replay program as a child process and hands back its exit status and what it printed.
 * The public functions put the script in a temporary folder, or take a script file where it lies,
 * and build the argument list. `runProgram` then forks, redirects the child's descriptors to files
 * and waits for it. Output goes to files rather than pipes, so a child that prints a lot can't
 * block while the parent sits in the wait. The files are read back before the `TempDir` is
 * destroyed, since its destructor deletes them.
 */
#include "tests/support/replay_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

// POSIX leaves the declaration of `environ` to the program that uses it.
extern char** environ;

namespace testing_world {

namespace {

namespace fs = std::filesystem;

#ifdef HO_REPLAY_PROGRAM
constexpr const char* kProgram = HO_REPLAY_PROGRAM;
#else
// With no program path from the build, `replayProgramBuilt` is false and a run returns the default
// result, status -1.
constexpr const char* kProgram = nullptr;
#endif

// A file that can't be opened gives the same empty string as an empty one.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `hidden-objects replay ARGS`, standard input from `in` (or none), standard output and
// error into files, the descriptors in `closed` closed; returns the exit status or -1.
int runProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment,
               const fs::path& in, const fs::path& out, const fs::path& err,
               const std::vector<int>& closed = {}) {
  // Callers must have checked `kProgram` for null, since a string can't be built from a null
  // pointer.
  std::vector<std::string> argv_text = {kProgram, "replay"};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `argv_text`, which must not change or grow until the
  // child has started. `envp` depends on `env_text` in the same way.
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The test's environment, each added NAME=value in place of the test's own NAME.
  const auto added = [&](const std::string& entry) {
    // The name keeps its '=', so an added "PATH=/x" replaces "PATH=..." but leaves "PATHEXT=..."
    // alone.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& e : environment) {
      if (e.compare(0, name.size(), name) == 0) return true;
    }
    return false;
  };
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!added(*e)) env_text.emplace_back(*e);
  }
  env_text.insert(env_text.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (std::string& entry : env_text) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // Without a script on standard input the child reads an immediate end of file. A named pipe
  // given as `in` blocks here, in the parent, until something opens its write end.
  const int in_fd = ::open(in.empty() ? "/dev/null" : in.c_str(), O_RDONLY);
  const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int status = -1;
  if (in_fd >= 0 && out_fd >= 0 && err_fd >= 0) {
    const pid_t pid = ::fork();
    // The arguments and environment were built before the fork, so the child only makes system
    // calls until execve. That matters when the test has other threads, whose locks could be held
    // in the child's copy of memory.
    if (pid == 0) {
      ::dup2(in_fd, STDIN_FILENO);
      ::dup2(out_fd, STDOUT_FILENO);
      ::dup2(err_fd, STDERR_FILENO);
      // A descriptor numbered 0 to 2 is itself a standard one now and must stay open.
      for (const int fd : {in_fd, out_fd, err_fd}) {
        if (fd > STDERR_FILENO) ::close(fd);
      }
      // Closing comes after the redirection, because dup2 would open these descriptors again.
      for (const int fd : closed) ::close(fd);
      ::execve(kProgram, argv.data(), envp.data());
      ::_exit(127);
    }
    int raw = 0;
    // A child ended by a signal leaves -1. A failed execve counts as a normal exit, with status
    // 127.
    if (pid > 0 && ::waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) status = WEXITSTATUS(raw);
  }
  for (const int fd : {in_fd, out_fd, err_fd}) {
    if (fd >= 0) ::close(fd);
  }
  return status;
}

// Runs SCRIPT with the run's output files in `folder`, or its standard output into
// `trace_to` when one is given (and then not read back).
ReplayRun run(const TempDir& folder, const fs::path& script,
              const std::vector<std::string>& options, ScriptFrom from,
              const std::vector<std::string>& environment, const fs::path& trace_to = {}) {
  ReplayRun result;
  if (kProgram == nullptr) return result;
  std::vector<std::string> args = options;
  fs::path in;
  if (from == ScriptFrom::StandardInput) {
    args.push_back("-");
    in = script;
  } else {
    // The script comes after the options, where the program expects it.
    args.push_back(script.string());
  }
  const fs::path out = trace_to.empty() ? fs::path(folder.file("out.txt")) : trace_to;
  const fs::path err = folder.file("err.txt");
  result.status = runProgram(args, environment, in, out, err);
  if (trace_to.empty()) result.out = readFile(out);
  result.err = readFile(err);
  return result;
}

}  // namespace

// Calls `runProgram` directly, as `run` has no way to pass on `closed`. Both output files are
// created before the fork, so the one behind a closed descriptor still exists and can be read.
ReplayRun runReplayClosing(const std::string& script, const std::vector<std::string>& options,
                           const std::vector<int>& closed) {
  ReplayRun result;
  if (kProgram == nullptr) return result;
  const TempDir folder;
  const fs::path file = folder.file("script.txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // script before the program opens it.
  std::ofstream(file, std::ios::binary) << script;
  std::vector<std::string> args = options;
  args.push_back(file.string());
  const fs::path out = folder.file("out.txt");
  const fs::path err = folder.file("err.txt");
  result.status = runProgram(args, {}, {}, out, err, closed);
  result.out = readFile(out);
  result.err = readFile(err);
  return result;
}

// A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b", and empty output gives no
// lines.
std::vector<std::string> ReplayRun::lines() const {
  std::vector<std::string> split;
  std::istringstream text(out);
  std::string line;
  while (std::getline(text, line)) split.push_back(line);
  return split;
}

bool replayProgramBuilt() {
  return kProgram != nullptr;
}

ReplayRun runReplay(const std::string& script, const std::vector<std::string>& options,
                    ScriptFrom from, const std::vector<std::string>& environment) {
  const TempDir folder;
  const fs::path file = folder.file("script.txt");
  std::ofstream(file, std::ios::binary) << script;
  return run(folder, file, options, from, environment);
}

ReplayRun runReplay(const std::vector<std::string>& script_lines,
                    const std::vector<std::string>& options) {
  std::string script;
  // The last line gets its newline too.
  for (const std::string& line : script_lines) script += line + "\n";
  return runReplay(script, options);
}

ReplayRun runReplayFile(const std::string& script_file, const std::vector<std::string>& options,
                        ScriptFrom from) {
  // The folder holds just the output files here; the script is neither copied nor removed.
  const TempDir folder;
  return run(folder, script_file, options, from, {});
}

ReplayRun runReplayTracingTo(const std::string& script, const std::string& trace_file) {
  const TempDir folder;
  const fs::path file = folder.file("script.txt");
  std::ofstream(file, std::ios::binary) << script;
  return run(folder, file, {}, ScriptFrom::File, {}, trace_file);
}

}  // namespace testing_world
