/*
 * Runs one replay from command line to exit status: the options are parsed, the whole script is
 * read and checked, a store path is chosen, and only then is the engine installed over the
 * session's headless backend and the commands carried out in order. Trace lines go to stdout and
 * diagnostics to stderr, so the trace can be piped on by itself. The engine must be installed
 * before the session launches and shut down while the session, which owns the backend, is still
 * alive.
 */
#include "hosts/replay/replay_host.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/key_value_store.h"
#include "hosts/common/standard_output.h"
#include "hosts/common/temporary_directory.h"
#include "hosts/replay/replay_options.h"
#include "hosts/replay/replay_script.h"
#include "hosts/replay/replay_session.h"

namespace replay {

namespace {

// Write errors are not looked at here; the standardOutputWritten check at the end of the run
// decides whether the trace got out.
void printLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// Reads and checks the whole script before anything runs. Returns the exit status the run
// ends with when the script cannot be used, or 0.
int loadScript(const ReplayOptions& options, const std::string& script_name,
               std::vector<ReplayCommand>& commands) {
  std::FILE* in = stdin;
  if (options.script != "-") {
    // On POSIX systems fopen for reading can succeed on a folder and fail only at the first read,
    // so a folder is caught here. A failing stat is let through, since fopen then gives the reason
    // in errno.
    struct stat info {};
    if (::stat(options.script.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      std::fprintf(stderr, "hidden-objects replay: script '%s' is a folder, not a file\n",
                   options.script.c_str());
      return 1;
    }
    in = std::fopen(options.script.c_str(), "rb");
    if (in == nullptr) {
      std::fprintf(stderr, "hidden-objects replay: cannot read script '%s': %s\n",
                   options.script.c_str(), std::strerror(errno));
      return 1;
    }
  }
  // Points are checked against the launch size: in a 640x480 run, "tap 700 100" is refused before
  // the engine starts.
  const ReplayScriptSettings settings{
      options.fps, {static_cast<float>(options.width), static_cast<float>(options.height)}};
  ReplayScriptError bad_line;
  const ScriptRead read = readReplayScript(in, settings, commands, bad_line);
  if (in != stdin) std::fclose(in);
  switch (read) {
    case ScriptRead::Done:
      return 0;
    case ScriptRead::BadLine:
      std::fprintf(stderr, "%s:%d: %s\n", script_name.c_str(), bad_line.line,
                   bad_line.message.c_str());
      return 2;
    case ScriptRead::Unreadable:
      break;
  }
  std::fprintf(stderr, "hidden-objects replay: cannot read script '%s'\n", script_name.c_str());
  return 1;
}

}  // namespace

int runReplay(int argc, char** argv) {
  ReplayOptions options;
  std::string error;
  if (!parseReplayOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "hidden-objects replay: %s\n%s\n", error.c_str(), kReplayUsage);
    return 2;
  }

  const std::string script_name = options.script == "-" ? "<stdin>" : options.script;
  std::vector<ReplayCommand> commands;
  if (const int status = loadScript(options, script_name, commands); status != 0) return status;

  std::string assets = options.assets.empty() ? std::string(HO_ASSET_DIR) : options.assets;
  std::error_code fs_error;
  // The error_code overload makes a failed lookup count as "not a folder" instead of throwing.
  if (!options.assets.empty() && !std::filesystem::is_directory(assets, fs_error)) {
    std::fprintf(stderr, "hidden-objects replay: --assets '%s' is not a folder\n", assets.c_str());
    return 2;
  }

  // Declared ahead of the session and so destroyed after it. It stays uncreated when --store names
  // a file.
  hosts::TemporaryDirectory temporary;
  std::string store = options.store;
  if (store.empty()) {
    if (!temporary.create("hidden-objects-replay-")) {
      std::fprintf(stderr, "hidden-objects replay: cannot create a temporary store\n");
      return 1;
    }
    store = (std::filesystem::path(temporary.path()) / "progress.store").string();
  }

  ReplaySession session(options.fps, printLine);
  engine::install(session.backend().platform(), {assets, store});
  // Null means the store can be used. A refusal ends the run before launch, so no trace line has
  // been printed yet.
  if (const char* refused = engine::storeRefusal(engine::store().state())) {
    std::fprintf(stderr, "hidden-objects replay: --store '%s' %s\n", store.c_str(), refused);
    engine::shutdown();
    return 2;
  }
  session.launch(options.width, options.height);
  bool ok = true;
  for (const ReplayCommand& command : commands) {
    // One command can cause several flushes, so the count is compared across the call: 2 before
    // and 4 after reports "2 failed flushes". A failed flush lets the script go on; a failed
    // command ends it.
    const int failed_before = session.failedFlushes();
    ok = session.execute(command, error);
    if (session.failedFlushes() > failed_before) {
      // Pushes out the trace so far, so that it comes before the message when both streams share
      // one terminal.
      std::fflush(stdout);
      std::fprintf(stderr, "%s:%d: the store could not be saved (%d failed flush%s)\n",
                   script_name.c_str(), command.line, session.failedFlushes() - failed_before,
                   session.failedFlushes() - failed_before == 1 ? "" : "es");
    }
    if (!ok) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s:%d: %s\n", script_name.c_str(), command.line, error.c_str());
      break;
    }
  }
  const bool written = hosts::standardOutputWritten("hidden-objects replay: the trace");
  // Ends the application and every scene while the backend still exists.
  engine::shutdown();
  // A lost trace outranks a failed command, which outranks failed flushes.
  if (!written) return 1;
  if (!ok) return 2;
  return session.failedFlushes() > 0 ? 3 : 0;
}

}  // namespace replay
