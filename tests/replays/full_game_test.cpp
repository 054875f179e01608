// The whole game from launch through the replay host: title, level select, level 1 completed,
// level 2 opened from its newly unlocked card and lost, home, and the title again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/replays/line_diff.h"
#include "tests/replays/trace_text.h"
#include "tests/support/replay_runner.h"
#include "tests/support/trace_json.h"

namespace {

using testing_world::findDumpNode;
using testing_world::Json;

const std::string kScript = std::string(HO_SOURCE_DIR) + "/tests/replays/full_game.txt";
const std::string kGolden = std::string(HO_SOURCE_DIR) + "/tests/replays/full_game.golden";

struct Replay : testing_world::TraceLines {
  int status = -1;
  std::string trace;
};

// Runs the script through `hidden-objects replay` with a fresh store; the log echo on
// standard error is not part of the trace.
Replay replay(const std::string& script) {
  const testing_world::ReplayRun ran = testing_world::runReplayFile(script);
  return {testing_world::readTrace(ran.out), ran.status, ran.out};
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST(FullGameReplay, PlaysFromLaunchThroughTwoLevelsAndBackToTheTitle) {
  const Replay run = replay(kScript);
  ASSERT_EQ(run.status, 0);
  ASSERT_FALSE(run.lines.empty());

  // Every change of screen, in order; each replacement is the 1.0 s fade to a new scene.
  std::vector<std::string> scenes;
  for (const Json* e : run.of("scene"))
    scenes.push_back(e->at("op").get<std::string>() + " " + e->at("name").get<std::string>());
  EXPECT_EQ(scenes,
            (std::vector<std::string>{"run HelloWorld", "replace Level_Screen", "replace Level_1",
                                      "replace Level_Screen", "replace Level_2",
                                      "replace Level_Screen", "replace HelloWorld"}));

  // What the completion of level 1 stored; the game over of level 2 stores nothing.
  std::vector<std::string> stored;
  for (const Json* e : run.of("store", "set")) {
    stored.push_back(e->at("key").get<std::string>() + "=" +
                     std::to_string(static_cast<int>(e->at("value").get<double>())));
  }
  EXPECT_EQ(stored,
            (std::vector<std::string>{"get_score=10", "get_score=20", "get_score=30",
                                      "get_score=40", "get_score=50", "get_score=60",
                                      "get_score=70", "get_score=80", "get_score=90",
                                      "get_score=100", "get_LVL2_UNLOCK=1", "get_LVL1_SCORE=100"}));
  EXPECT_EQ(run.of("store", "flush").size(), stored.size());

  std::vector<std::string> effects;
  for (const Json* e : run.of("effect")) effects.push_back(e->at("file").get<std::string>());
  const auto count = [&](const std::string& file) {
    return std::count(effects.begin(), effects.end(), file);
  };
  EXPECT_EQ(count("Tap_correct.mp3"), 10);
  EXPECT_EQ(count("Tap_Incorrect.mp3"), 5);
  EXPECT_EQ(count("Level complete.mp3"), 1);
  EXPECT_EQ(count("Level fail.mp3"), 1);
  // Two cards opened levels; the locked card tapped first made no sound.
  EXPECT_EQ(count("Scroll.mp3"), 2);

  // The dumps along the way: the screens' states at each stop of the script.
  const std::vector<const Json*> dumps = run.of("dump");
  ASSERT_EQ(dumps.size(), 9u);
  std::vector<std::string> dumped;
  for (const Json* d : dumps) dumped.push_back(d->at("scene").get<std::string>());
  EXPECT_EQ(dumped, (std::vector<std::string>{"HelloWorld", "Level_Screen", "Level_1", "Level_1",
                                              "Level_Screen", "Level_2", "Level_2", "Level_Screen",
                                              "HelloWorld"}));
  const Json& first_select = *dumps[1];
  const Json& completed = *dumps[3];
  const Json& second_select = *dumps[4];
  const Json& lost = *dumps[6];
  const Json& last = *dumps[8];

  // Level 2 is locked on the first visit and open on the second.
  EXPECT_EQ(first_select.at("globals").at("LVL2_UNLOCK").get<double>(), 0);
  ASSERT_NE(findDumpNode(first_select, "locks[0]"), nullptr);
  EXPECT_TRUE(findDumpNode(first_select, "locks[0]")->at("visible").get<bool>());
  EXPECT_EQ(second_select.at("globals").at("LVL2_UNLOCK").get<double>(), 1);
  EXPECT_FALSE(findDumpNode(second_select, "locks[0]")->at("visible").get<bool>());
  EXPECT_TRUE(findDumpNode(second_select, "locks[1]")->at("visible").get<bool>());
  EXPECT_EQ(second_select.at("fields").at("page").get<double>(), 0);

  EXPECT_EQ(completed.at("fields").at("score").get<double>(), 100);
  EXPECT_EQ(completed.at("globals").at("LVL1_SCORE").get<double>(), 100);
  EXPECT_NE(findDumpNode(completed, "lc_home_item"), nullptr);

  EXPECT_EQ(lost.at("fields").at("score").get<double>(), -25);
  EXPECT_NE(findDumpNode(lost, "go_home_item"), nullptr);
  EXPECT_EQ(lost.at("globals").at("LVL2_SCORE").get<double>(), 0);
  EXPECT_EQ(lost.at("globals").at("LVL3_UNLOCK").get<double>(), 0);

  // Home again: the title, with the progress of this run still in the globals.
  EXPECT_EQ(last.at("globals").at("LVL2_UNLOCK").get<double>(), 1);
  EXPECT_EQ(last.at("globals").at("LVL1_SCORE").get<double>(), 100);
  EXPECT_EQ(last.at("globals").at("MUSIC").get<double>(), 1);
}

TEST(FullGameReplay, TwoRunsPrintTheSameTraceByteForByte) {
  const Replay a = replay(kScript);
  const Replay b = replay(kScript);
  ASSERT_EQ(a.status, 0);
  ASSERT_FALSE(a.trace.empty());
  EXPECT_TRUE(a.trace == b.trace) << lineDiff(splitLines(a.trace), splitLines(b.trace));
}

// The readable form of the trace is kept in the repository. After a deliberate change of
// behaviour, regenerate it with HO_UPDATE_GOLDEN=1 and review the diff.
TEST(FullGameReplay, TraceMatchesTheGoldenFile) {
  const Replay run = replay(kScript);
  ASSERT_EQ(run.status, 0);
  std::vector<std::string> actual;
  std::string error;
  ASSERT_TRUE(traceToText(run.trace, actual, error)) << error;

  const char* update = std::getenv("HO_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream out(kGolden, std::ios::binary);
    for (const std::string& line : actual) out << line << "\n";
    ASSERT_TRUE(out.good()) << "could not write " << kGolden;
    GTEST_SKIP() << "rewrote " << kGolden;
  }

  std::ifstream in(kGolden, std::ios::binary);
  ASSERT_TRUE(in.good()) << "missing " << kGolden << "; create it with HO_UPDATE_GOLDEN=1";
  std::stringstream golden;
  golden << in.rdbuf();
  const std::vector<std::string> expected = splitLines(golden.str());
  const std::string diff = lineDiff(expected, actual);
  if (!diff.empty()) {
    const std::string actual_file = std::string(HO_BINARY_DIR) + "/full_game.actual";
    std::ofstream out(actual_file, std::ios::binary);
    for (const std::string& line : actual) out << line << "\n";
    ADD_FAILURE() << "the trace differs from tests/replays/full_game.golden (- golden, + now; "
                  << "whole trace in " << actual_file
                  << "; HO_UPDATE_GOLDEN=1 rewrites the golden):\n"
                  << diff;
  }
}

}  // namespace
