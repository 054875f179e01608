/*
 * Plays a scripted session on a headless engine: options and the whole script are parsed first,
 * then the engine is installed, the game launched and the commands run in order. Commands become
 * queued touches, lifecycle calls or frames of a fixed length, so playing time follows the script
 * and not the clock. Backend events go to stdout after the launch and after each command, and
 * errors go to stderr. The session owns the backend, so it must exist before engine::install and
 * outlive engine::shutdown.
 */
#include "hosts/replay_host.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/native_entry.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "hosts/desktop.h"
#include "hosts/replay_options.h"
#include "hosts/replay_script.h"
#include "hosts/replay_trace.h"
#include "hosts/temporary_directory.h"
#include "screens/design_space.h"

namespace {

using Kind = ReplayCommand::Kind;

// What the host hands the module-load entry as the platform runtime's handle.
struct ReplayRuntime {
  // Static storage in launch keeps this object alive after the load call returns, so the handle
  // stays valid for the rest of the process.
  const char* name = "hidden-objects replay";
};

bool readScript(const std::string& script, std::string& out) {
  if (script == "-") {
    out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
  }
  // Binary mode leaves the bytes as they are; a carriage return at a line's end is later dropped
  // as white space when the line is split into words.
  std::ifstream in(script, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is the normal way out, so only bad() counts as a failure. An
  // empty script reads successfully and yields no commands.
  return !in.bad();
}

// The latest added node named `name` below `root` (depth first, in the order added).
const engine::Node* latestNamed(const engine::Node* root, const std::string& name) {
  // The root itself can match. A later match overwrites an earlier one, and a match inside a child
  // replaces its parent. The root must not be null; tapNode checks that first.
  const engine::Node* found = root->name() == name ? root : nullptr;
  for (const auto& child : root->children()) {
    if (const engine::Node* n = latestNamed(child.get(), name)) found = n;
  }
  return found;
}

class ReplaySession {
 public:
  ReplaySession(const ReplayOptions& options, std::string script_name)
      : options_(options), script_name_(std::move(script_name)), dt_(1.0 / options.fps) {}

  // Plays the platform's start: module load, then the first surface.
  void launch() {
    static ReplayRuntime runtime;
    hoModuleLoad(&runtime);
    hoNativeInit(options_.width, options_.height);
    printEvents();
  }

  // Runs every command; false (with the line on stderr) at the first that fails.
  bool run(const std::vector<ReplayCommand>& commands) {
    for (const ReplayCommand& command : commands) {
      std::string error;
      const bool ok = execute(command, error);
      // Events are printed before the result is looked at, so whatever a failing command caused
      // still appears in the trace.
      printEvents();
      if (!ok) {
        // Flushing first keeps the trace ahead of the error message when both streams end up in
        // the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "%s:%d: %s\n", script_name_.c_str(), command.line, error.c_str());
        return false;
      }
    }
    return true;
  }

 private:
  bool execute(const ReplayCommand& c, std::string& error) {
    engine::Director& director = engine::director();
    switch (c.kind) {
      case Kind::Wait:
        // Seconds become the nearest whole number of frames: at 60 frames a second, wait 0.51
        // gives 30.6 and plays 31 frames, while wait 0.005 gives 0.3 and plays none.
        frames(static_cast<long long>(std::llround(c.number * options_.fps)));
        return true;
      case Kind::Frames:
        frames(static_cast<long long>(c.number));
        return true;
      case Kind::Tap:
        tapView(viewPoint(c));
        return true;
      case Kind::TapDesign: {
        const engine::Size w = director.winSize();
        // Each axis is stretched separately to the window, then y is flipped because view points
        // count from the top. In a 2048 x 1536 window, design point (100, 200) becomes scene point
        // (200, 400) and view point (200, 1136).
        const engine::Point scene{static_cast<float>(c.x) * w.width / screens::kDesignSize.width,
                                  static_cast<float>(c.y) * w.height / screens::kDesignSize.height};
        tapView({scene.x, w.height - scene.y});
        return true;
      }
      case Kind::TapNode:
        return tapNode(c.text, error);
      case Kind::Down:
        touch(engine::TouchPhase::Began, viewPoint(c));
        return true;
      case Kind::Move:
        touch(engine::TouchPhase::Moved, viewPoint(c));
        return true;
      case Kind::Up:
        touch(engine::TouchPhase::Ended, viewPoint(c));
        return true;
      case Kind::Background:
      case Kind::Foreground: {
        engine::Application* app = engine::Application::instance();
        if (app == nullptr) {
          error = "no application is running";
          return false;
        }
        if (c.kind == Kind::Background) {
          app->applicationDidEnterBackground();
        } else {
          app->applicationWillEnterForeground();
        }
        return true;
      }
      case Kind::Surface:
        // The script parser admits only whole numbers from 1 to 16384 here, so the casts lose
        // nothing. This is the same entry that launch calls for the first surface.
        hoNativeInit(static_cast<int>(c.x), static_cast<int>(c.y));
        return true;
      case Kind::Dump:
        // Pending events are written first, so the dump line stands after everything that led up
        // to it.
        printEvents();
        print(traceDumpLine(director.time(), director.runningScene()));
        return true;
      case Kind::Screenshot:
        return writeScreenshot(c.text, error);
    }
    error = "unknown command";
    return false;
  }

  static engine::Point viewPoint(const ReplayCommand& c) {
    return {static_cast<float>(c.x), static_cast<float>(c.y)};
  }

  void frames(long long n) {
    // Every frame advances the game by the same step, 1 / fps seconds, however long it really
    // takes to compute. A count of zero does nothing.
    for (long long i = 0; i < n; ++i) engine::director().frame(dt_);
  }

  // Touch phases reach the game in the frame after they are queued.
  void touch(engine::TouchPhase phase, engine::Point view) {
    engine::director().queueTouch(phase, 0, view);
    // Running a frame here means each down, move or up command also costs one frame, and a tap
    // costs two, which matters when a script counts time exactly.
    frames(1);
  }

  void tapView(engine::Point view) {
    touch(engine::TouchPhase::Began, view);
    touch(engine::TouchPhase::Ended, view);
  }

  bool tapNode(const std::string& name, std::string& error) {
    const engine::Scene* scene = engine::director().runningScene();
    const engine::Node* node = scene != nullptr ? latestNamed(scene, name) : nullptr;
    if (node == nullptr) {
      error = "no node named '" + name + "' in the running scene";
      return false;
    }
    // The centre is taken in the node's own space and carried through its world transform, so
    // parents' positions and scales count. The tap then goes to that point like any other touch,
    // not to the node itself. A world centre at y 200 in a window 768 high is tapped at view y
    // 568.
    const engine::Size c = node->contentSize();
    const engine::Point centre = node->nodeToWorld().apply({c.width * 0.5f, c.height * 0.5f});
    tapView({centre.x, engine::director().winSize().height - centre.y});
    return true;
  }

  void print(const std::string& line) {
    // Writing by length, not as a format string, lets percent signs in node names or file names
    // pass through unchanged.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }

  void printEvents() {
    const std::vector<engine::Event>& events = backend().events();
    // printed_ is the index of the first event not yet written, so repeated calls print each event
    // once. This relies on the backend's list only growing during the session.
    for (; printed_ < events.size(); ++printed_) print(traceEventLine(events[printed_]));
  }

 public:
  engine::HeadlessBackend& backend() { return backend_; }

 private:
  ReplayOptions options_;
  std::string script_name_;
  double dt_;
  engine::HeadlessBackend backend_;
  std::size_t printed_ = 0;
};

}  // namespace

int runReplay(int argc, char** argv) {
  ReplayOptions options;
  std::string error;
  if (!parseReplayOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "hidden-objects replay: %s\n%s\n", error.c_str(), kReplayUsage);
    return 2;
  }

  std::string source;
  if (!readScript(options.script, source)) {
    std::fprintf(stderr, "hidden-objects replay: cannot read script '%s'\n",
                 options.script.c_str());
    return 1;
  }
  // Error messages need a readable name in place of the dash; it prefixes the line number both
  // here and in the session.
  const std::string script_name = options.script == "-" ? "<stdin>" : options.script;
  std::vector<ReplayCommand> commands;
  ReplayScriptError bad_line;
  // The whole script is checked before the engine starts, so a mistake on the last line stops the
  // run before anything is played.
  if (!parseReplayScript(source, commands, bad_line)) {
    std::fprintf(stderr, "%s:%d: %s\n", script_name.c_str(), bad_line.line,
                 bad_line.message.c_str());
    return 2;
  }

  std::string assets = options.assets.empty() ? std::string(HO_ASSET_DIR) : options.assets;
  std::error_code fs_error;
  // Only a folder given by option is checked here. The overload with an error code reports a
  // failed lookup as false instead of throwing.
  if (!options.assets.empty() && !std::filesystem::is_directory(assets, fs_error)) {
    std::fprintf(stderr, "hidden-objects replay: --assets '%s' is not a folder\n", assets.c_str());
    return 2;
  }

  // Declared at function level, ahead of the session, so that it outlives both the session and the
  // engine's shutdown, during which the store may still be in use.
  TemporaryDirectory temporary;
  std::string store = options.store;
  if (store.empty()) {
    if (!temporary.create("hidden-objects-replay-")) {
      std::fprintf(stderr, "hidden-objects replay: cannot create a temporary store\n");
      return 1;
    }
    store = (std::filesystem::path(temporary.path()) / "progress.store").string();
  }

  ReplaySession session(options, script_name);
  engine::install(session.backend().platform(), {assets, store});
  session.launch();
  const bool ok = session.run(commands);
  std::fflush(stdout);
  // Ends the application and every scene while the backend still exists.
  engine::shutdown();
  // A failed command gives 2, like bad options or a bad script; 1 is kept for a script that cannot
  // be read or a temporary store that cannot be made.
  return ok ? 0 : 2;
}
