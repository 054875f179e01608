/*
 * Plays the game in-process as a chain of simulated process lifetimes sharing one progress store
 * in a temporary folder, until the event budget is spent or something breaks. Each step asks the
 * player for a line based on the last dump, runs it through the replay host, takes a fresh dump
 * and feeds the trace to the invariants. The player, the invariants and the report outlive the
 * sessions, while the engine is installed and shut down for each one, so sessions must not
 * overlap. On a broken rule the session's script and starting store are kept for replay.
 */
#include "tests/random_play/random_play_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/engine.h"
#include "engine/headless/headless_backend.h"
#include "engine/key_value_store.h"
#include "hosts/common/temporary_directory.h"
#include "hosts/replay/replay_script.h"
#include "hosts/replay/replay_session.h"
#include "screens/progress.h"
#include "tests/support/progress_globals.h"

namespace random_play {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using hosts::TemporaryDirectory;
using replay::parseReplayLine;
using replay::ReplayCommand;
using replay::ReplayScriptSettings;
using replay::ReplaySession;

// One rate for the replay session and for parsing its lines, so that both count time in the same
// frames.
constexpr int kFps = 60;
// Window sizes a session is played at: the design size, other shapes, a small and a large one.
constexpr engine::Size kViews[] = {{1024, 768}, {800, 600}, {1280, 720}, {2048, 1536}, {480, 800}};
// Bounds on the player lines in one session, both ends included; refused lines count too, the
// dumps in between do not.
constexpr long long kShortestSession = 200;
constexpr long long kLongestSession = 3000;

// Between two processes, the store's hint counter set near the largest int, as a store
// written by a long life of play (or by hand) may hold it: the next bonus must not wrap it.
constexpr double kHugeHintsChance = 0.2;

// Opens the store with an engine of its own, changes one key and closes it again; the result is
// whether the flush saved. Call it only while no Session is alive, since both install the one
// global engine.
bool storeHints(const std::string& assets, const std::string& store, int hints) {
  engine::HeadlessBackend backend;
  engine::install(backend.platform(), {assets, store});
  engine::store().setInteger(progress::kHintsKey, hints);
  const bool saved = engine::store().flush();
  engine::shutdown();
  return saved;
}

// One session: a process lifetime from the launch to the engine's shutdown.
class Session {
 public:
  // The order matters. The progress globals outlive a session, so they are reset before the
  // launch, and beginSession() precedes the first dump so that this dump is held against the
  // progress last seen. A rule broken here shows only in report_.ok, which the caller reads before
  // it plays.
  Session(RandomPlayer& player, PlayInvariants& invariants, RunReport& report,
          const std::string& assets, const std::string& store, engine::Size view)
      : player_(player),
        invariants_(invariants),
        report_(report),
        view_(view),
        replay_(kFps, [this](const std::string& line) { trace_.push_back(line); }) {
    testing_world::resetProgressGlobals();
    engine::install(replay_.backend().platform(), {assets, store});
    replay_.launch(static_cast<int>(view.width), static_cast<int>(view.height));
    invariants_.beginSession();
    dump();
  }
  ~Session() { engine::shutdown(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Plays one line of the player and checks the dump after it; false once a rule broke.
  bool play() {
    const PlayerLine line = player_.next(dump_, view_);
    ++report_.events;
    ++report_.moves[static_cast<int>(line.move)];
    const int number = static_cast<int>(script_.size()) + 1;
    ReplayCommand command;
    bool has_command = false;
    std::string error;
    const ReplayScriptSettings settings{kFps, view_};
    const bool checked = parseReplayLine(line.text, number, settings, command, has_command, error);
    // These taps must already fail at parsing, so here a line that parses is the error and a
    // refusal is the pass.
    if (line.move == Move::OffViewTap) {
      if (checked) return fail("the host took a tap off the view: " + line.text);
      return refused(line.text, error);
    }
    if (!checked || !has_command) return fail("the host refused '" + line.text + "': " + error);
    if (!replay_.execute(command, error)) {
      // A node whose centre lies off the view cannot be tapped; anything else is a fault.
      if (line.move != Move::TapNode || error.find("outside the") == std::string::npos)
        return fail("'" + line.text + "' failed: " + error);
      return refused(line.text, error);
    }
    // Recorded only once it has run; dump() then adds its own line, so the script keeps the order
    // of play.
    script_.push_back(line.text);
    return dump();
  }

  // The session's lines, each followed by a dump, as a replay script.
  const std::vector<std::string>& script() const { return script_; }
  engine::Size view() const { return view_; }

 private:
  // An expected refusal: play goes on without a new dump, so the player answers the same dump_
  // again.
  bool refused(const std::string& line, const std::string& error) {
    ++report_.refused;
    // Kept as a comment, so that the written script replays past it.
    script_.push_back("# refused: " + line + " (" + error + ")");
    return true;
  }

  // Clearing ok is what ends the loops in runRandomPlay(); the false result lets callers return
  // this call directly.
  bool fail(const std::string& why) {
    report_.broken.push_back(why);
    report_.ok = false;
    return false;
  }

  // Runs a dump and reads every trace line since the last one.
  bool dump() {
    std::string error;
    ReplayCommand command;
    command.kind = ReplayCommand::Kind::Dump;
    replay_.execute(command, error);
    script_.push_back("dump");
    std::vector<std::string> lines;
    // Takes the lines and leaves trace_ empty, so that no line is read twice.
    lines.swap(trace_);
    for (const std::string& text : lines) {
      // With exceptions turned off, bad text gives a discarded value, which is not an object and
      // so fails the next test.
      Json line = Json::parse(text, nullptr, false);
      if (!line.is_object()) return fail("a trace line is not a JSON object: " + text);
      const std::string type = line.value("type", "");
      // The store lives in a fresh folder of its own: every flush must save.
      if (type == "store" && line.value("ok", true) == false)
        return fail("a flush of the store failed: " + text);
      // Lines are handled in trace order, so a scene line ahead of the dump readies the checker
      // and the player for the new screen before that dump is checked.
      if (type == "scene") {
        invariants_.sceneStarted();
        player_.sceneStarted(line.value("name", ""));
      } else if (type == "dump") {
        const std::vector<std::string> broken = invariants_.check(line);
        dump_ = std::move(line);
        if (!broken.empty()) {
          report_.broken = broken;
          report_.ok = false;
          return false;
        }
      }
    }
    return true;
  }

  RandomPlayer& player_;
  PlayInvariants& invariants_;
  RunReport& report_;
  engine::Size view_;
  std::vector<std::string> trace_;
  // Declared after trace_, which its callback fills, so that trace_ is built first and destroyed
  // last.
  ReplaySession replay_;
  Json dump_;
  std::vector<std::string> script_;
};

// Writes the failing session where it can be replayed, and says how.
std::string keepFailure(const RunSettings& settings, const Session& session,
                        const fs::path& start_store) {
  // The filesystem calls report into ec instead of throwing, so the replay text is still returned
  // when a copy fails.
  std::error_code ec;
  const fs::path dir = settings.failure_dir.empty()
                           ? fs::path("random-play-failure-" + std::to_string(settings.seed))
                           : fs::path(settings.failure_dir);
  fs::create_directories(dir, ec);
  std::ofstream script(dir / "script.txt");
  for (const std::string& line : session.script()) script << line << '\n';
  const bool had_store = fs::exists(start_store, ec);
  if (had_store)
    fs::copy_file(start_store, dir / "start.store", fs::copy_options::overwrite_existing, ec);
  char size[32];
  std::snprintf(size, sizeof size, "%.0fx%.0f", session.view().width, session.view().height);
  // The command works on a copy, so replaying leaves the kept start.store as it was.
  std::string how = "replay it: cp " + (dir / "start.store").string() + " /tmp/play.store && " +
                    "hidden-objects replay --size " + size + " --store /tmp/play.store " +
                    (dir / "script.txt").string();
  if (!had_store) {
    how = std::string("replay it (fresh store): hidden-objects replay --size ") + size + " " +
          (dir / "script.txt").string();
  }
  return how;
}

}  // namespace

// Session choices and player lines draw from the one generator seeded here. Adding, removing or
// moving a draw therefore changes what a given seed plays from that point on.
RunReport runRandomPlay(const RunSettings& settings) {
  RunReport report;
  RandomPlayer player(settings.seed);
  PlayInvariants invariants;
  TemporaryDirectory folder;
  if (!folder.create("random-play-")) {
    report.ok = false;
    report.broken.push_back("cannot create a folder for the store");
    return report;
  }
  const fs::path store = fs::path(folder.path()) / "progress.store";
  const fs::path start_store = fs::path(folder.path()) / "session-start.store";
  std::string missing;
  // Past settings.events only a deep run goes on, up to four times the figure: 10000 events may
  // grow to 40000. The tally comes from the invariants because report.tally is filled only after
  // the loop.
  const auto wanted = [&] {
    if (report.events < settings.events) return true;
    return settings.until_deep && report.events < 4 * settings.events &&
           !reachedEverywhere(invariants.tally(), missing);
  };
  while (report.ok && wanted()) {
    if (report.sessions > 0 && player.unit() < kHugeHintsChance) {
      // Gives the largest int or a value one or two below it, so the counter has at most two steps
      // left.
      const int hints = std::numeric_limits<int>::max() - static_cast<int>(player.uniform(0, 2));
      if (!storeHints(settings.asset_root, store.string(), hints)) {
        report.ok = false;
        report.broken.push_back("cannot set the store's hint counter");
        break;
      }
      // Without this the next session's first dump would seem to show progress changed between two
      // processes.
      invariants.hintsStoredAs(hints);
    }
    std::error_code ec;
    // Taken after any hint change and before the session can write the store. The old copy is
    // removed first because copy_file() does not overwrite by default, and so that a session
    // starting without a store does not inherit an earlier one's copy.
    fs::remove(start_store, ec);
    if (fs::exists(store, ec)) fs::copy_file(store, start_store, ec);
    const engine::Size view =
        kViews[player.uniform(0, static_cast<long long>(std::size(kViews)) - 1)];
    const long long length = player.uniform(kShortestSession, kLongestSession);
    ++report.sessions;
    // Lives for one pass of the loop, so its destructor shuts the engine down before the next
    // storeHints() or Session installs it again.
    Session session(player, invariants, report, settings.asset_root, store.string(), view);
    // wanted() is asked before each line, so a session can end short of its length. The result of
    // play() can be ignored because a broken rule also clears report.ok.
    for (long long i = 0; report.ok && i < length && wanted(); ++i) session.play();
    if (!report.ok) report.failure = keepFailure(settings, session, start_store);
  }
  report.tally = invariants.tally();
  return report;
}

// Each missing item starts with a space, so a caller can print the list straight after its own
// words. The string is emptied first because runRandomPlay() passes the same one again and again.
bool reachedEverywhere(const PlayTally& tally, std::string& missing) {
  missing.clear();
  std::vector<std::string> scenes = {"HelloWorld", "Level_Screen"};
  for (int n = 1; n <= 10; ++n) scenes.push_back("Level_" + std::to_string(n));
  for (const std::string& scene : scenes) {
    if (tally.scenes.count(scene) == 0) missing += " " + scene;
  }
  if (tally.completedTotal() == 0) missing += " a completed level";
  if (tally.lost_on_score == 0) missing += " a level lost at -25";
  if (tally.lost_on_time == 0) missing += " a level lost on time";
  return missing.empty();
}

std::string summary(const RunSettings& settings, const RunReport& report) {
  std::string out = "random play, seed " + std::to_string(settings.seed) + ": " +
                    std::to_string(report.events) + " events in " +
                    std::to_string(report.sessions) + " sessions (";
  // Relies on the Move values running from 0 to kMoveKinds - 1, the same indexes that
  // Session::play() counts under.
  for (int m = 0; m < kMoveKinds; ++m) {
    if (m > 0) out += ", ";
    out += moveName(static_cast<Move>(m)) + std::string(" ") + std::to_string(report.moves[m]);
  }
  out += "; " + std::to_string(report.refused) + " refused as off the view)\n";
  out += "scenes entered:";
  for (const auto& [scene, count] : report.tally.scenes)
    out += " " + scene + " " + std::to_string(count);
  out += "\nlevels completed: " + std::to_string(report.tally.completedTotal()) + " (";
  for (int n = 1; n <= 10; ++n) {
    if (n > 1) out += ", ";
    out += "level " + std::to_string(n) + ": " + std::to_string(report.tally.completed[n]);
  }
  out += "), " + std::to_string(report.tally.left_before_overlay) +
         " of them left in the half second before the overlay\n";
  out += "levels lost: " + std::to_string(report.tally.lost_on_score) + " at -25, " +
         std::to_string(report.tally.lost_on_time) + " on time\n";
  // The same figures for scripts to add up.
  out += "figures: events=" + std::to_string(report.events) +
         " sessions=" + std::to_string(report.sessions) +
         " completed=" + std::to_string(report.tally.completedTotal()) +
         " lost_at_-25=" + std::to_string(report.tally.lost_on_score) +
         " lost_on_time=" + std::to_string(report.tally.lost_on_time) +
         " left_before_overlay=" + std::to_string(report.tally.left_before_overlay) + "\n";
  return out;
}

}  // namespace random_play
