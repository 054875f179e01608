// The rules of play that random play checks, shown on made-up dumps to catch what they are
// for, and to let a sound play through.

#include "tests/random_play/play_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using random_play::PlayInvariants;

// Progress with nothing completed, and sound on as the checker demands of a new process.
// LVL1_UNLOCK is left out because the checker reads unlocks from level 2 on.
Json globals() {
  Json g = {{"MUSIC", 1}, {"HINTS", 0}};
  for (int n = 1; n <= 10; ++n) g["LVL" + std::to_string(n) + "_SCORE"] = 0;
  for (int n = 2; n <= 10; ++n) g["LVL" + std::to_string(n) + "_UNLOCK"] = 0;
  return g;
}

// fields stays empty here, which is enough for a screen outside play: the checker looks into
// fields only for level scenes.
Json screen(const std::string& scene, double t) {
  return {{"t", t},
          {"type", "dump"},
          {"scene", scene},
          {"globals", globals()},
          {"fields", Json::object()},
          {"nodes", Json::array()}};
}

// A level in play, its flags in the find order.
Json level(int n, double t, int score, int found_count = 0, int time_left = 120) {
  Json d = screen("Level_" + std::to_string(n), t);
  Json found = Json::array();
  Json active = Json::array();
  for (int k = 0; k < 10; ++k) {
    // With 2 found, found is 1 for objects 0 and 1, and active is 1 for objects 0 to 2, since the
    // next object to find is active too. With 10 found, both arrays hold 1 throughout.
    found.push_back(k < found_count ? 1 : 0);
    active.push_back(k <= found_count ? 1 : 0);
  }
  // A null shade stands for an overlay that is not built; completed and gameOver put a string in
  // its place.
  d["fields"] = {{"score", score},     {"time_left", time_left}, {"found_count", found_count},
                 {"found", found},     {"active", active},       {"lc_shade", nullptr},
                 {"go_shade", nullptr}};
  return d;
}

// The dump is taken by value, so the change touches a copy and calls can be nested, as with
// recorded inside with.
Json with(Json d, const std::function<void(Json&)>& change) {
  change(d);
  return d;
}

void completed(Json& d) {
  d["fields"]["lc_shade"] = "lc_shade";
}
void gameOver(Json& d) {
  d["fields"]["go_shade"] = "go_shade";
}

// At the largest int one more hint would overflow, so a completion has to leave the counter where
// it is.
void atMostHints(Json& d) {
  d["globals"]["HINTS"] = std::numeric_limits<int>::max();
}

// One dump and what the checker is told before it: NewScene leads to sceneStarted, NewSession to
// beginSession and then sceneStarted, and Dump to neither.
struct Step {
  enum Kind { Dump, NewScene, NewSession };
  Kind kind;
  Json dump;
};
Step scene(Json d) {
  return {Step::NewScene, std::move(d)};
}
Step session(Json d) {
  return {Step::NewSession, std::move(d)};
}
Step dump(Json d) {
  return {Step::Dump, std::move(d)};
}

// A play told as steps. The steps before the last must break nothing, so a case puts its fault in
// the final dump.
struct Case {
  const char* name;
  std::vector<Step> steps;
  const char* broken;  // a part of the rule the last step breaks; empty when none is broken
};

// Level 2 completed with 85: best 85, level 3 open, one more hint.
Json recorded(Json d) {
  // These are the values that recordedCompletion works out for level 2 from globals(). Later dumps
  // in the same case have to carry them too, or progress would seem to fall.
  d["globals"]["LVL2_SCORE"] = 85;
  d["globals"]["LVL3_UNLOCK"] = 1;
  d["globals"]["HINTS"] = 1;
  return d;
}

std::vector<Case> cases() {
  // The time of the tenth find in the level 2 cases. They add 0.5 for an overlay on time, 0.6 for
  // one that is overdue, and 0.2 or 0.3 for a moment while it is still pending.
  const double tenth = 20.0;
  return {
      {"a sound completion and a new process",
       {session(screen("HelloWorld", 0)), scene(level(2, 1, 0)), dump(level(2, 5, 75, 9)),
        dump(level(2, tenth, 85, 10)),
        dump(with(recorded(level(2, tenth + 0.5, 85, 10)), completed)),
        scene(recorded(screen("Level_Screen", 22))), session(recorded(screen("HelloWorld", 0)))},
       ""},
      {"a sound loss at -25 with a miss in the half second",
       {scene(level(1, 0, 0)), dump(level(1, 5, -25)), dump(level(1, 5.3, -30)),
        dump(with(level(1, 5.51, -30), gameOver))},
       ""},
      {"a sound loss on time",
       {scene(level(1, 0, 0)), dump(with(level(1, 120, 20, 3, 0), gameOver))},
       ""},
      {"a scene that is none of the eleven", {scene(screen("Level_11", 0))}, "none of the eleven"},
      {"a score off the steps of 5",
       {scene(level(1, 0, 0)), dump(level(1, 1, 7))},
       "multiple of 5"},
      {"a clock above two minutes", {scene(level(1, 0, 0, 0, 121))}, "outside 0..120"},
      {"a clock going up", {scene(level(1, 0, 0, 0, 100)), dump(level(1, 1, 0, 0, 101))}, "rose"},
      {"an object found out of order",
       {scene(with(level(1, 0, 0, 2), [](Json& d) { d["fields"]["found"][2] = 1; }))},
       "find order"},
      {"found_count going back",
       {scene(level(1, 0, 10, 2)), dump(level(1, 1, 10, 1))},
       "found_count"},
      {"the score below -25 without passing it",
       {scene(level(1, 0, -20)), dump(level(1, 1, -30))},
       "without passing -25"},
      {"-25 for too long without the overlay",
       {scene(level(1, 0, -20)), dump(level(1, 1, -25)), dump(level(1, 1.6, -25))},
       "0.5 s after it reached -25"},
      {"the game-over overlay too soon",
       {scene(level(1, 0, -20)), dump(level(1, 1, -25)), dump(with(level(1, 1.1, -25), gameOver))},
       "not 0.5 s after"},
      {"the clock out and no overlay", {scene(level(1, 0, 0, 0, 0))}, "clock ran out"},
      {"a miss to -25 just before the clock runs out: its overlay half a second later",
       {scene(level(1, 0, -20, 0, 1)), dump(level(1, 119.9, -25, 0, 1)),
        dump(level(1, 120, -25, 0, 0)), dump(with(level(1, 120.4, -25, 0, 0), gameOver))},
       ""},
      {"a tenth find, then the clock out: the completion stands",
       {scene(level(2, 0, 0)), dump(level(2, tenth, 85, 10, 1)),
        dump(level(2, tenth + 0.3, 85, 10, 0)),
        dump(with(recorded(level(2, tenth + 0.5, 85, 10, 0)), completed))},
       ""},
      {"the game-over overlay after a tenth find that came first",
       {scene(level(2, 0, 0)), dump(level(2, tenth, 85, 10, 1)),
        dump(with(level(2, tenth + 0.3, 85, 10, 0), gameOver))},
       "play whose tenth find came first"},
      {"the level-complete overlay after a loss that came first",
       {scene(level(2, 0, -20, 9)), dump(level(2, tenth, -25, 9)),
        dump(level(2, tenth + 0.2, -15, 10)),
        dump(with(recorded(level(2, tenth + 0.5, -15, 10)), completed))},
       "in a play lost first"},
      {"both overlays",
       {scene(level(2, 0, 0)), dump(level(2, tenth, 85, 10, 1)),
        dump(with(recorded(level(2, tenth + 0.5, 85, 10, 0)),
                  [](Json& d) {
                    // Opening both overlays after a find that came first breaks other rules as
                    // well; the case asks only for the message about both being open.
                    gameOver(d);
                    completed(d);
                  }))},
       "both level-end overlays"},
      {"a leave before a pending game over with ten found records nothing",
       {scene(level(2, 0, -20, 9)), dump(level(2, tenth, -25, 9)),
        dump(level(2, tenth + 0.2, -15, 10)), scene(screen("Level_Screen", tenth + 0.3))},
       ""},
      {"no level-complete overlay after the tenth find",
       {scene(level(2, 0, 0)), dump(level(2, tenth, 85, 10)), dump(level(2, tenth + 0.6, 85, 10))},
       "no level-complete overlay"},
      {"a completion that does not record the best score",
       {scene(level(2, 0, 0)), dump(level(2, tenth, 85, 10)),
        dump(with(recorded(level(2, tenth + 0.5, 85, 10)),
                  [](Json& d) {
                    completed(d);
                    // 80 is still above the old best of 0, so nothing falls and the range holds.
                    // The comparison with the expected 85 is what catches it.
                    d["globals"]["LVL2_SCORE"] = 80;
                  }))},
       "not recorded"},
      {"a completion that grants no hint in level 2",
       {scene(level(2, 0, 0)), dump(level(2, tenth, 85, 10)),
        dump(with(recorded(level(2, tenth + 0.5, 85, 10)),
                  [](Json& d) {
                    completed(d);
                    // This puts the counter back to its value before the completion: not a fall,
                    // but one short of the hint that level 2 grants.
                    d["globals"]["HINTS"] = 0;
                  }))},
       "not recorded"},
      {"the score moving behind an overlay",
       {scene(level(1, 0, 0)), dump(with(level(1, 120, 20, 3, 0), gameOver)),
        dump(with(level(1, 121, 15, 3, 0), gameOver))},
       "behind an overlay"},
      {"progress changed outside a completion",
       {scene(level(1, 0, 0)),
        dump(with(level(1, 1, 10, 1), [](Json& d) { d["globals"]["LVL1_SCORE"] = 10; }))},
       "without a level completing"},
      {"a best score falling",
       {scene(recorded(screen("Level_Screen", 0))),
        dump(with(recorded(screen("Level_Screen", 1)),
                  [](Json& d) { d["globals"]["LVL2_SCORE"] = 80; }))},
       "LVL2_SCORE fell"},
      {"an unlock going back",
       {scene(recorded(screen("Level_Screen", 0))),
        dump(with(recorded(screen("Level_Screen", 1)),
                  [](Json& d) { d["globals"]["LVL3_UNLOCK"] = 0; }))},
       "LVL3_UNLOCK went back"},
      {"a best score above 100",
       {scene(with(screen("Level_Screen", 0), [](Json& d) { d["globals"]["LVL4_SCORE"] = 105; }))},
       "outside 0..100"},
      {"progress lost across a restart",
       {session(recorded(screen("HelloWorld", 0))), session(screen("HelloWorld", 0))},
       "restored other progress"},
      {"a leave in the half second that records the completion",
       {scene(level(2, 0, 0)), dump(level(2, tenth, 85, 10)),
        scene(recorded(screen("Level_Screen", tenth + 0.2)))},
       ""},
      {"a leave in the half second that records nothing",
       {scene(level(2, 0, 0)), dump(level(2, tenth, 85, 10)),
        scene(screen("Level_Screen", tenth + 0.2))},
       "did not record its completion"},
      {"a leave in the half second that records part of a completion",
       {scene(level(2, 0, 0)), dump(level(2, tenth, 85, 10)),
        scene(
            with(screen("Level_Screen", tenth + 0.2), [](Json& d) { d["globals"]["HINTS"] = 1; }))},
       "did not record its completion"},
      {"a hint counter at the largest int that stays there",
       {scene(with(level(2, 0, 0), atMostHints)), dump(with(level(2, tenth, 85, 10), atMostHints)),
        dump(with(recorded(level(2, tenth + 0.5, 85, 10)),
                  [](Json& d) {
                    completed(d);
                    // This has to follow recorded, which set HINTS to 1. The unchanged largest int
                    // is then exactly the progress the checker expects.
                    atMostHints(d);
                  }))},
       ""},
      {"a hint counter that wraps",
       {scene(with(level(2, 0, 0), atMostHints)), dump(with(level(2, tenth, 85, 10), atMostHints)),
        dump(with(recorded(level(2, tenth + 0.5, 85, 10)),
                  [](Json& d) {
                    completed(d);
                    // The smallest int is what a wrapped increment would give. It is also negative
                    // and not the expected progress, so other messages come with it, and the case
                    // looks for the one about the fall.
                    d["globals"]["HINTS"] = std::numeric_limits<int>::min();
                  }))},
       "HINTS fell"},
  };
}

TEST(PlayInvariants, EachRuleCatchesWhatItIsForAndSoundPlayPasses) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // The checker keeps the play and the progress from dump to dump, so each case needs its own,
    // or one case's best scores would count against the next.
    PlayInvariants invariants;
    std::vector<std::string> broken;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      // Both calls only set marks that the next check reads, so they have to come before the dump
      // they announce.
      if (step.kind == Step::NewSession) invariants.beginSession();
      if (step.kind != Step::Dump) invariants.sceneStarted();
      // The result is overwritten at each step, so after the loop it holds what the last dump
      // broke.
      broken = invariants.check(step.dump);
      const bool last = i + 1 == c.steps.size();
      if (!last) {
        // The streamed part is evaluated only when the expectation fails, so front() is not called
        // on an empty vector.
        EXPECT_TRUE(broken.empty()) << "step " << i << ": " << broken.front();
      }
    }
    if (c.broken[0] == '\0') {
      EXPECT_TRUE(broken.empty()) << broken.front();
      continue;
    }
    // This has to be an ASSERT because front() below needs an element. A failure here ends the
    // whole test, and the cases after it do not run.
    ASSERT_FALSE(broken.empty());
    // One dump can break more than one rule, so it is enough that one of the messages contains the
    // expected part.
    bool named = false;
    for (const std::string& line : broken)
      named = named || line.find(c.broken) != std::string::npos;
    EXPECT_TRUE(named) << broken.front();
  }
}

// Three plays in a row: level 2 is completed at 20.5, level 1 is lost on score at 22.5, and level
// 1 is lost again at 143 when the clock is at 0. The dumps after the completion go through
// recorded, because progress must not go back.
TEST(PlayInvariants, TalliesTheEndingsOfLevels) {
  PlayInvariants invariants;
  const std::vector<Step> steps = {scene(level(2, 0, 0)),
                                   dump(level(2, 20, 85, 10)),
                                   dump(with(recorded(level(2, 20.5, 85, 10)), completed)),
                                   scene(recorded(level(1, 21, 0))),
                                   dump(recorded(level(1, 22, -25))),
                                   dump(with(recorded(level(1, 22.5, -25)), gameOver)),
                                   scene(recorded(level(1, 23, 0, 0))),
                                   dump(with(recorded(level(1, 143, 0, 0, 0)), gameOver)),
                                   scene(recorded(screen("Level_Screen", 144)))};
  for (const Step& step : steps) {
    // The second play of Level_1 has the same scene name as the first, so this call alone tells
    // the checker that a new play began.
    if (step.kind != Step::Dump) invariants.sceneStarted();
    EXPECT_TRUE(invariants.check(step.dump).empty());
  }
  const random_play::PlayTally& tally = invariants.tally();
  EXPECT_EQ(tally.completed[2], 1);
  EXPECT_EQ(tally.completedTotal(), 1);
  EXPECT_EQ(tally.lost_on_score, 1);
  EXPECT_EQ(tally.lost_on_time, 1);
  // Scenes are counted when they start, not per dump: Level_1 has five dumps here but started
  // twice.
  EXPECT_EQ(tally.scenes.at("Level_1"), 2);
  EXPECT_EQ(tally.scenes.at("Level_Screen"), 1);
}

}  // namespace
