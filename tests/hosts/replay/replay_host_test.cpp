// The replay host, run as a program: its options, script errors, trace and determinism.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/key_value_store.h"
#include "tests/support/replay_runner.h"
#include "tests/support/trace_json.h"

namespace {

namespace fs = std::filesystem;
using testing_world::findDumpNode;
using testing_world::Json;
using testing_world::ScriptFrom;

struct ReplayRun : testing_world::TraceLines {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `hidden-objects replay OPTIONS SCRIPT` and reads its trace.
ReplayRun replay(const std::string& script, const std::vector<std::string>& options = {},
                 ScriptFrom from = ScriptFrom::File,
                 const std::vector<std::string>& environment = {}) {
  const testing_world::ReplayRun ran = testing_world::runReplay(script, options, from, environment);
  return {testing_world::readTrace(ran.out), ran.status, ran.out, ran.err};
}

class ReplayHost : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ho-replay-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(ReplayHost, LaunchTraceFollowsTheStartUpOrderAndTheDumpDescribesTheTitle) {
  const ReplayRun run = replay("# just the launch\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.parsed) << run.out;
  std::vector<std::string> seen;
  for (const Json& line : run.lines) {
    ASSERT_GE(line.size(), 2u);
    auto key = line.begin();
    EXPECT_EQ(key.key(), "t");
    EXPECT_EQ((++key).key(), "type");
    // Lines the engine logs about the asset pack (a build without one) are not the launch's.
    const std::string text = line.value("text", "");
    if (line.at("type") == "log" && text.rfind("Width=", 0) != 0 && text.rfind("Height=", 0) != 0 &&
        text.rfind("scaleFactor", 0) != 0) {
      continue;
    }
    std::string entry = line.at("type").get<std::string>();
    if (line.contains("op")) entry += " " + line.at("op").get<std::string>();
    if (line.contains("file")) entry += " " + line.at("file").get<std::string>();
    if (line.contains("value")) entry += " " + std::to_string(line.at("value").get<double>());
    if (line.contains("name")) entry += " " + line.at("name").get<std::string>();
    seen.push_back(entry);
  }
  // The title's set-up (its log lines and its volume), then the music, then the title runs.
  const std::vector<std::string> expected = {
      "log",
      "log",
      "log",
      "log",
      "music volume 0.500000",
      "music play bg.wav",
      "music volume 0.500000",
      "scene run HelloWorld",
      "dump",
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(run.lines.at(0).at("text").get<std::string>(), "Width=1024.000000");
  ASSERT_FALSE(run.of("music", "play").empty());
  EXPECT_TRUE(run.of("music", "play")[0]->at("loop").get<bool>());
  for (std::size_t i = 0; i + 1 < run.lines.size(); ++i)
    EXPECT_EQ(run.lines[i].at("t").get<double>(), 0);

  const Json& dump = run.lines.back();
  EXPECT_EQ(dump.at("scene").get<std::string>(), "HelloWorld");
  const Json& globals = dump.at("globals");
  ASSERT_EQ(globals.size(), 21u);
  for (const auto& [name, value] : globals.items()) {
    EXPECT_EQ(value.get<double>(), name == "MUSIC" ? 1 : 0) << name;
  }
  EXPECT_TRUE(globals.contains("LVL10_SCORE"));
  EXPECT_TRUE(globals.contains("LVL2_UNLOCK"));
  EXPECT_FALSE(globals.contains("LVL1_UNLOCK"));
  EXPECT_EQ(dump.at("fields").at("scaleX").get<double>(), 1);
  EXPECT_EQ(dump.at("fields").at("sound_btn").get<std::string>(), "sound_btn");

  const Json* sound = findDumpNode(dump, "sound_btn");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->at("kind").get<std::string>(), "Sprite");
  EXPECT_EQ(sound->at("image").get<std::string>(), "main_sound_btn.png");
  EXPECT_NEAR(sound->at("position").at(0).get<double>(), -1026.231789, 1e-3);
  EXPECT_EQ(sound->at("visible").get<bool>(), true);
  const Json* item = findDumpNode(dump, "play_item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->at("actions").get<double>(), 1);  // the pulse
  EXPECT_EQ(item->at("depth").get<double>(), 2);    // inside play_menu
}

struct BadScript {
  const char* script;
  int line;
  bool ran;  // the lines before it were carried out (a line that fails while running)
  std::vector<std::string> options = {};
};

TEST_F(ReplayHost, ABadLineStopsTheRunWithItsNumberAndStatus2) {
  const BadScript cases[] = {
      {"wait 1\n\nfly 3\n", 3, false},
      {"# comment\nwait -1\n", 2, false},
      {"tap 10\n", 1, false},
      {"frames 2.5\n", 1, false},
      {"surface 0 768\n", 1, false},
      {"dump extra\n", 1, false},
      {"wait nan\n", 1, false},
      {"dump\ntap-node nobody\ndump\n", 2, true},
      // Touches off the view, checked before the run.
      {"wait 1\ntap 1025 10\n", 2, false},
      {"tap-design 512 -4\n", 1, false},
      {"down 10 10\nmove 10 590\nup 10 -1\n", 3, false, {"--size", "800x600"}},
      // The title's play button still lies above the window 0.1 s after the launch.
      {"dump\nwait 0.1\ntap-node play_item\ndump\n", 3, true},
      // One line may not run for minutes at a high frame rate.
      {"wait 1\nwait 86400\n", 2, false, {"--fps", "1000"}},
      {"frames 5184001\n", 1, false},
  };
  for (const BadScript& c : cases) {
    const ReplayRun run = replay(c.script, c.options);
    EXPECT_EQ(run.status, 2) << c.script;
    EXPECT_NE(run.err.find(":" + std::to_string(c.line) + ":"), std::string::npos)
        << c.script << "\nstderr: " << run.err;
    // Checked before anything runs, unless the line fails while running.
    EXPECT_EQ(run.of("dump").size(), c.ran ? 1u : 0u) << c.script;
    EXPECT_EQ(run.out.empty(), !c.ran) << c.script;
    // Nothing was pressed.
    EXPECT_TRUE(run.of("scene", "replace").empty()) << c.script;
  }
}

TEST_F(ReplayHost, EndlessScriptsStopAtTheirLimitWithTheLineNumber) {
  // Zero bytes for ever and no newline: the first line is too long.
  for (const ScriptFrom from : {ScriptFrom::File, ScriptFrom::StandardInput}) {
    const testing_world::ReplayRun zeros = testing_world::runReplayFile("/dev/zero", {}, from);
    EXPECT_EQ(zeros.status, 2);
    EXPECT_NE(zeros.err.find(":1: the line is longer than 4096 bytes"), std::string::npos)
        << zeros.err;
    EXPECT_TRUE(zeros.out.empty());
  }

  // Good lines for ever through a named pipe: stopped where the script passes its size limit.
  const fs::path pipe = dir_ / "endless";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    // Opened for reading too, so that neither side waits for the other to open it.
    const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) return;
    const std::string line = "dump\n";
    std::string chunk;
    while (chunk.size() < 4096) chunk += line;
    std::size_t offset = 0;
    while (!done) {
      const ssize_t n = ::write(fd, chunk.data() + offset, chunk.size() - offset);
      if (n > 0) {
        offset = (offset + static_cast<std::size_t>(n)) % chunk.size();
      } else {
        pollfd ready{fd, POLLOUT, 0};
        ::poll(&ready, 1, 20);
      }
    }
    ::close(fd);
  });
  const testing_world::ReplayRun endless = testing_world::runReplayFile(pipe.string());
  done = true;
  writer.join();
  EXPECT_EQ(endless.status, 2);
  EXPECT_NE(endless.err.find(":838861: the script is longer than 4194304 bytes"), std::string::npos)
      << endless.err;
  EXPECT_TRUE(endless.out.empty());
}

TEST_F(ReplayHost, BadArgumentsExitWith2AndAnUnreadableScriptWith1) {
  const std::vector<std::vector<std::string>> bad = {{"--size", "0x768"},
                                                     {"--size", "1024"},
                                                     {"--size", "+1280x+720"},
                                                     {"--size", "1280x-720"},
                                                     {"--size", "4294967360x768"},
                                                     {"--fps", "0"},
                                                     {"--fps", "x"},
                                                     {"--fps", "+60"},
                                                     {"--bogus"},
                                                     {"--assets"}};
  for (const auto& options : bad) {
    const ReplayRun run = replay("dump\n", options);
    EXPECT_EQ(run.status, 2) << options[0];
    // The message names the option.
    EXPECT_NE(run.err.find(options[0]), std::string::npos) << run.err;
  }
  // An empty argument names no script (it was taken as one and then found unreadable).
  const testing_world::ReplayRun empty = testing_world::runReplayFile("");
  EXPECT_EQ(empty.status, 2);
  EXPECT_NE(empty.err.find("SCRIPT may not be empty"), std::string::npos) << empty.err;
  EXPECT_EQ(testing_world::runReplayFile((dir_ / "missing.txt").string()).status, 1);
  // A folder is no script: a clear line and status 1.
  const testing_world::ReplayRun folder = testing_world::runReplayFile(dir_.string());
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder.err;
  EXPECT_TRUE(folder.out.empty());
}

// The trace is what a run is for: when standard output takes none of it (a full disk), the run
// fails with status 1 and says so, though every line of the script was carried out.
TEST_F(ReplayHost, ATraceThatCannotBeWrittenEndsWithStatus1AndALineOnStderr) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to write to";
  const testing_world::ReplayRun full =
      testing_world::runReplayTracingTo("wait 0.5\ndump\n", "/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("hidden-objects replay: the trace could not be written"),
            std::string::npos)
      << full.err;

  // The same script with somewhere to write to.
  const ReplayRun written = replay("wait 0.5\ndump\n");
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.err.find("could not be written"), std::string::npos);
}

TEST_F(ReplayHost, BytesThatAreNotUtf8ReachTheTraceAsReplacementCharacters) {
  // The title's particle file names a texture with the byte 0xFF in its name; the engine logs
  // the name and the dump shows it.
  const fs::path assets = dir_ / "assets";
  fs::create_directories(assets);
  for (const auto& entry : fs::directory_iterator(HO_ASSET_DIR)) {
    if (entry.path().filename() != "bg_particle.plist")
      fs::create_symlink(entry.path(), assets / entry.path().filename());
  }
  std::ifstream in(fs::path(HO_ASSET_DIR) / "bg_particle.plist", std::ios::binary);
  std::string plist((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string name = "<string>particle.png</string>";
  ASSERT_NE(plist.find(name), std::string::npos);
  plist.replace(plist.find(name), name.size(), "<string>part\xFFicle.png</string>");
  std::ofstream(assets / "bg_particle.plist", std::ios::binary) << plist;

  const ReplayRun run = replay("dump\n", {"--assets", assets.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.parsed) << run.out;
  const std::string replacement = "part\xEF\xBF\xBDicle.png";
  bool logged = false;
  for (const Json* line : run.of("log")) {
    logged = logged || line->at("text").get<std::string>().find(replacement) != std::string::npos;
  }
  EXPECT_TRUE(logged) << run.out;
  EXPECT_EQ(run.out.find("\xFF"), std::string::npos);
}

constexpr const char* kSession =
    "wait 1.2\n"
    "tap-node sound_btn\n"
    "down 500 300\n"
    "move 510 310\n"
    "up 520 320\n"
    "wait 1\n"
    "tap-node sound_btn\n"
    "dump\n"
    "background\n"
    "wait 0.5\n"
    "foreground\n"
    "surface 1024 768\n"
    "tap-node play_item\n"
    "wait 0.5\n"
    "dump\n"
    "wait 1\n"
    "dump\n";

TEST_F(ReplayHost, TwoRunsOfOneScriptPrintTheSameBytes) {
  const ReplayRun first = replay(kSession);
  const ReplayRun second = replay(kSession);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_TRUE(first.parsed);
  EXPECT_EQ(first.of("dump").size(), 3u);
  EXPECT_EQ(first.out, second.out);
  // The session reached the level select screen through the fade.
  ASSERT_EQ(first.of("scene", "replace").size(), 1u);
  EXPECT_EQ(first.of("scene", "replace")[0]->at("name").get<std::string>(), "Level_Screen");
  EXPECT_EQ(first.lines.back().at("scene").get<std::string>(), "Level_Screen");
  // The same script on standard input prints the same trace.
  EXPECT_EQ(replay(kSession, {}, ScriptFrom::StandardInput).out, first.out);
}

TEST_F(ReplayHost, TapDesignMapsThroughTheWindowSizeAndTapUsesViewPixels) {
  // The sound switch at rest, as a design point, on a window stretched unevenly.
  const ReplayRun design =
      replay("wait 1.5\ntap-design 73.768211 74.416718\nwait 0.3\ndump\n", {"--size", "1280x600"});
  ASSERT_EQ(design.status, 0) << design.err;
  ASSERT_EQ(design.of("effect").size(), 1u);
  EXPECT_EQ(design.of("effect")[0]->at("file").get<std::string>(), "Button.mp3");
  const Json& dump = design.lines.back();
  EXPECT_EQ(dump.at("globals").at("MUSIC").get<double>(), 0);
  EXPECT_NEAR(dump.at("fields").at("touch_point").at("x").get<double>(), 73.768211 * 1.25, 1e-3);
  EXPECT_NEAR(dump.at("fields").at("touch_point").at("y").get<double>(), 74.416718 * 0.78125, 1e-3);
  const Json* sound = findDumpNode(dump, "sound_btn");
  ASSERT_NE(sound, nullptr);
  EXPECT_NEAR(sound->at("position").at(0).get<double>(), 73.768211 * 1.25, 1e-3);
  // Pressed once: the uniform mean scale.
  EXPECT_NEAR(sound->at("scale").at(0).get<double>(), (1.25 + 0.78125) * 0.5, 1e-5);
  EXPECT_NEAR(sound->at("scale").at(1).get<double>(), (1.25 + 0.78125) * 0.5, 1e-5);

  // The same numbers as view pixels land at the top left, far from the switch.
  const ReplayRun view =
      replay("wait 1.5\ntap 73.768211 74.416718\ndump\n", {"--size", "1280x600"});
  ASSERT_EQ(view.status, 0) << view.err;
  EXPECT_TRUE(view.of("effect").empty());
  EXPECT_EQ(view.lines.back().at("globals").at("MUSIC").get<double>(), 1);
  EXPECT_NEAR(view.lines.back().at("fields").at("touch_point").at("y").get<double>(),
              600 - 74.416718, 1e-3);
}

TEST_F(ReplayHost, LifecycleAndANewSurfaceShowInTheTraceAndTimeStandsStillInTheBackground) {
  const ReplayRun run =
      replay("wait 0.5\nbackground\nwait 1\nforeground\nsurface 800 600\nframes 1\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> after_launch;
  for (const Json& line : run.lines) {
    if (line.at("t").get<double>() == 0) continue;
    std::string entry = line.at("type").get<std::string>();
    if (line.contains("op")) entry += " " + line.at("op").get<std::string>();
    if (line.contains("step")) entry += " " + line.at("step").get<std::string>();
    after_launch.push_back(entry);
  }
  const std::vector<std::string> expected = {
      "music pause",
      "effects pause",
      "music resume",
      "effects resume",
      "graphics invalidate_state",
      "graphics reload_shaders",
      "graphics init_primitives",
      "graphics reload_textures",
      "graphics event_come_to_foreground",
      "graphics reset_defaults",
      "dump",
  };
  EXPECT_EQ(after_launch, expected);
  EXPECT_NEAR(run.of("music", "resume")[0]->at("t").get<double>(), 0.5, 1e-6);
  const Json& dump = run.lines.back();
  EXPECT_NEAR(dump.at("t").get<double>(), 0.5 + 1.0 / 60, 1e-6);
  EXPECT_EQ(dump.at("scene").get<std::string>(), "HelloWorld");
  EXPECT_EQ(dump.at("fields").at("win_size").at("width").get<double>(), 1024);
}

TEST_F(ReplayHost, AFailedFlushIsMarkedInTheTraceSaidOnStderrAndEndsWithStatus3) {
  // The first find writes "get_score" and flushes.
  const std::string script =
      "wait 2.2\ntap-node play_item\nwait 1.6\ntap-node level_cards[0]\nwait 1.6\n"
      "tap-node hidden_objects[0]\nwait 0.2\ndump\n";
  const ReplayRun lost = replay(script, {"--store", (dir_ / "missing" / "progress").string()});
  EXPECT_EQ(lost.status, 3) << lost.err;
  ASSERT_TRUE(lost.parsed);
  const auto flushes = lost.of("store", "flush");
  ASSERT_EQ(flushes.size(), 1u);
  EXPECT_EQ(flushes[0]->at("ok"), false);
  EXPECT_NE(lost.err.find(":6: the store could not be saved (1 failed flush)"), std::string::npos)
      << lost.err;
  // The game keeps the value it could not save and plays on.
  EXPECT_EQ(lost.lines.back().at("fields").at("score").get<int>(), 10);

  const ReplayRun saved = replay(script, {"--store", (dir_ / "progress").string()});
  EXPECT_EQ(saved.status, 0) << saved.err;
  ASSERT_EQ(saved.of("store", "flush").size(), 1u);
  EXPECT_FALSE(saved.of("store", "flush")[0]->contains("ok"));
  EXPECT_EQ(saved.err.find("could not be saved"), std::string::npos);
}

TEST_F(ReplayHost, SoundOffDoesNotSurviveARestartAndTheTemporaryStoreIsRemoved) {
  const std::string store = (dir_ / "progress.store").string();
  const ReplayRun off = replay("wait 1.5\ntap-node sound_btn\ndump\n", {"--store", store});
  ASSERT_EQ(off.status, 0) << off.err;
  EXPECT_EQ(off.lines.back().at("globals").at("MUSIC").get<double>(), 0);

  const ReplayRun again = replay("dump\n", {"--store", store});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.lines.back().at("globals").at("MUSIC").get<double>(), 1);
  const auto volumes = again.of("music", "volume");
  ASSERT_FALSE(volumes.empty());
  EXPECT_EQ(volumes.back()->at("value").get<double>(), 0.5);

  // Without --store the run keeps its store in a fresh temporary folder and removes it.
  const fs::path tmp = dir_ / "tmp";
  fs::create_directories(tmp);
  const ReplayRun temporary = replay("dump\n", {}, ScriptFrom::File, {"TMPDIR=" + tmp.string()});
  ASSERT_EQ(temporary.status, 0) << temporary.err;
  EXPECT_TRUE(fs::is_empty(tmp));
}

// A store that is a folder, or one another copy of the game holds, stops the run before it
// starts (status 2, one line on stderr) and is left as it is.
TEST_F(ReplayHost, AStoreThatIsAFolderOrInUseIsRefusedWithStatus2) {
  const fs::path folder = dir_ / "a folder";
  fs::create_directories(folder / "inside");
  const std::string held = (dir_ / "held.store").string();
  engine::KeyValueStore holder;  // as another copy of the game would
  ASSERT_EQ(holder.open(held), engine::StoreOpen::Ok);
  holder.setInteger("get_LVL1_SCORE", 100);
  ASSERT_TRUE(holder.flush());

  struct Case {
    std::string store;
    const char* says;
  };
  const Case cases[] = {
      {folder.string(), "is not a file"},
      {held, "is in use by another copy of the game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    const ReplayRun run = replay("dump\n", {"--store", c.store});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err, "hidden-objects replay: --store '" + c.store + "' " + c.says + "\n");
  }
  EXPECT_TRUE(fs::is_directory(folder / "inside"));
  EXPECT_FALSE(fs::exists(folder.string() + ".damaged"));
  holder.close();
  engine::KeyValueStore after;
  ASSERT_EQ(after.open(held), engine::StoreOpen::Ok);
  EXPECT_EQ(after.getInteger("get_LVL1_SCORE"), 100);
}

// A lock file that is there but cannot be taken stops the run as a held one does.
TEST_F(ReplayHost, AStoreWhoseLockCannotBeTakenIsRefusedWithStatus2) {
  const std::string store = (dir_ / "progress.store").string();
  fs::create_directories(store + ".lock/inside");
  const ReplayRun run = replay("dump\n", {"--store", store});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.out.empty());
  EXPECT_EQ(run.err, "hidden-objects replay: --store '" + store +
                         "' cannot be locked: its \".lock\" file is not one this copy can take\n");
  EXPECT_FALSE(fs::exists(store));
}

// Started without standard input, output or error, the host opens /dev/null in their place
// before any file: the lock file and the store never take those descriptors, so nothing meant
// for the terminal lands in them.
TEST_F(ReplayHost, ClosedStandardDescriptorsNeverCarryTheStoreOrItsLock) {
  struct Case {
    const char* name;
    std::vector<int> closed;
  };
  const Case cases[] = {
      {">&-", {1}},
      {"2>&-", {2}},
      {"<&- >&- 2>&-", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string store = (dir_ / (std::string("closed") + c.name[0] + ".store")).string();
    // The first find in level 1 stores the score and flushes.
    const testing_world::ReplayRun run = testing_world::runReplayClosing(
        "wait 2.2\ntap-node play_item\nwait 1.6\ntap-node level_cards[0]\nwait 1.6\n"
        "tap-node hidden_objects[0]\nwait 0.5\ndump\n",
        {"--store", store}, c.closed);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fs::file_size(store + ".lock"), 0u);
    engine::KeyValueStore reopened;
    EXPECT_EQ(reopened.open(store), engine::StoreOpen::Ok);
    EXPECT_EQ(reopened.getInteger("get_score"), 10);
    const bool stdout_open = c.closed.size() == 1 && c.closed[0] == 2;
    EXPECT_EQ(run.out.find("\"type\":\"dump\"") != std::string::npos, stdout_open);
  }
}

}  // namespace
