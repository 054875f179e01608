// The two level ends, their overlays and store writes, and the ways out of a level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>

#include "engine/director.h"
#include "engine/key_value_store.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "screens/progress.h"
#include "tests/screens/level/level_world.h"

namespace level_testing {
namespace {

// The progress a play leaves behind, and how often each of its values was written.
struct Recorded {
  int best = 0;
  int unlock_next = 0;
  int hints = 0;
  std::size_t best_writes = 0;
  std::size_t hint_writes = 0;
  bool operator==(const Recorded&) const = default;
};

void PrintTo(const Recorded& r, std::ostream* os) {
  *os << "best " << r.best << ", next unlock " << r.unlock_next << ", hints " << r.hints << " ("
      << r.best_writes << " and " << r.hint_writes << " writes)";
}

enum class Leave { NotBeforeTheOverlay, PauseHome, PauseRestart, TimeOutThenOverlayHome };

class LevelEndTest : public LevelTest {
 protected:
  // A play of level n whose tenth find comes last, after one miss (the score is 95, and 90 for
  // the play whose clock runs out before its overlay, which also misses on the clock's last
  // second), left either after its level-complete overlay or within the half second before it.
  Recorded playAndLeave(int n, Leave leave) {
    resetProgressGlobals();
    LVL1_SCORE = LVL2_SCORE = LVL9_SCORE = LVL10_SCORE = 60;
    HINTS = 7;
    startWorld();
    LevelScene* l = start(n);
    for (int i = 0; i < 9; ++i) findTarget();
    miss();
    if (leave == Leave::TimeOutThenOverlayHome) {
      // The clock runs out between the tenth find and its overlay.
      world().frames(119 * 60 + 40 - world().director().frames());
      miss();
    }
    findTarget();
    switch (leave) {
      case Leave::NotBeforeTheOverlay:
        world().advance(0.5);
        EXPECT_NE(l->lc_shade, nullptr);
        world().tapNode(l->lc_home_item);
        break;
      case Leave::PauseHome:
      case Leave::PauseRestart:
        world().tapNode(l->pause_btn);
        world().tapNode(leave == Leave::PauseHome ? l->pause_home_item : l->pause_restart_item);
        break;
      case Leave::TimeOutThenOverlayHome:
        world().advance(0.5);
        EXPECT_EQ(l->go_shade, nullptr);
        world().tapNode(l->lc_home_item);
        break;
    }
    EXPECT_EQ(l->lc_shade == nullptr,
              leave != Leave::NotBeforeTheOverlay && leave != Leave::TimeOutThenOverlayHome);
    EXPECT_EQ(replacements().size(), 1u);
    world().advance(1.1);
    const int* unlock = progress::unlockGlobal(n + 1);
    return {*progress::scoreGlobal(n), unlock != nullptr ? *unlock : -1, HINTS,
            storeWrites(progress::scoreKey(n)).size(), storeWrites(progress::kHintsKey).size()};
  }

  // The filled stars that have grown to full size.
  int grownStars(const LevelScene* l) const {
    int n = 0;
    for (const engine::Sprite* star : l->filled_stars) {
      if (star->scaleX() == l->scaleX && star->scaleY() == l->scaleY) {
        ++n;
      } else {
        EXPECT_EQ(star->scaleX(), 0);
      }
    }
    return n;
  }
  // Store and audio events in order, as "set KEY=V", "flush" and "effect FILE".
  std::vector<std::string> storeAndSound() const {
    std::vector<std::string> out;
    for (const auto& e : world_->backend().events()) {
      if (e.type == "store" && e.op == "set") {
        out.push_back("set " + e.text + "=" + std::to_string(static_cast<int>(e.value)));
      } else if (e.type == "store" && e.op == "flush") {
        out.push_back("flush");
      } else if (e.type == "audio" && e.op == "playEffect") {
        out.push_back("effect " + e.text);
      }
    }
    return out;
  }
};

TEST_F(LevelEndTest, StarsByFinalScore) {
  const struct {
    int score, stars;
  } cases[] = {{-5, 0}, {0, 1}, {40, 1}, {41, 2}, {70, 2}, {71, 3}, {100, 3}, {101, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    startWorld({1280, 720});
    LevelScene* l = start(2);
    l->score = c.score;
    l->level_complete();
    world().frames(6);  // the awarded stars wait 0.1 s at scale 0
    for (const engine::Sprite* star : l->filled_stars) EXPECT_EQ(star->scaleX(), 0);
    world().advance(1.1);
    EXPECT_EQ(grownStars(l), c.stars);
    for (const engine::Sprite* outline : l->star_outlines) {
      EXPECT_FLOAT_EQ(outline->scaleX(), 1.25f);
    }
  }
}

TEST_F(LevelEndTest, CompletingAPlayBuildsTheOverlayHalfASecondAfterTheLastFind) {
  LevelScene* l = start(1);
  for (int i = 0; i < 9; ++i) findTarget();
  findTarget();
  world().frames(28);
  EXPECT_EQ(l->lc_shade, nullptr);
  EXPECT_TRUE(l->isTouchEnabled());
  world().frames(1);
  ASSERT_NE(l->lc_shade, nullptr);
  EXPECT_FALSE(l->isTouchEnabled());
  EXPECT_FALSE(l->isScheduled(&LevelScene::timer));
  EXPECT_TRUE(l->levelEnded());

  EXPECT_EQ(l->lc_frame->position(), (engine::Point{512, 384}));
  EXPECT_EQ(l->score_label->position(), (engine::Point{590, 180}));
  EXPECT_EQ(l->score_label->zOrder(), 5);
  EXPECT_EQ(l->score_label->string(), "100");
  EXPECT_EQ(l->best_score_label->position(), (engine::Point{635, 105}));
  EXPECT_EQ(l->best_score_label->color(), (engine::Color3B{255, 255, 255}));
  EXPECT_EQ(l->best_score_label->string(), "100");
  EXPECT_EQ(l->lc_home_menu->position(), (engine::Point{312, 320}));
  EXPECT_EQ(l->lc_restart_menu->position(), (engine::Point{512, 320}));
  ASSERT_NE(l->lc_next_menu, nullptr);
  EXPECT_EQ(l->lc_next_menu->position(), (engine::Point{712, 320}));
  EXPECT_EQ(l->lc_next_menu->scaleX(), 1);
  const engine::Point stars[] = {{350, 460}, {512, 510}, {674, 460}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l->star_outlines[i]->position(), stars[i]);
    EXPECT_EQ(l->filled_stars[i]->position(), stars[i]);
  }
  world().advance(1.2);
  EXPECT_EQ(grownStars(l), 3);

  EXPECT_EQ(LVL1_SCORE, 100);
  EXPECT_EQ(LVL2_UNLOCK, 1);
  EXPECT_EQ(HINTS, 0);
  EXPECT_EQ(engine::store().getInteger("get_LVL1_SCORE"), 100);
  EXPECT_EQ(engine::store().getInteger("get_LVL2_UNLOCK"), 1);
  EXPECT_TRUE(storeWrites("get_Hints").empty());

  // Nothing behind the overlay answers any more.
  world().tapNode(l->hint_btn);
  world().tapNode(l->hidden_objects[0]);
  world().tapNode(l->pause_btn);
  EXPECT_EQ(l->hint_marker, nullptr);
  EXPECT_EQ(l->pause_shade, nullptr);
  EXPECT_EQ(l->score, 100);
}

TEST_F(LevelEndTest, LevelCompleteStepsComeInTheirOrder) {
  LevelScene* l = start(3);
  LVL3_SCORE = 20;
  HINTS = 4;
  findAll();
  backend().clearEvents();
  world().advance(0.5);
  ASSERT_NE(l->lc_shade, nullptr);
  EXPECT_EQ(storeAndSound(),
            (std::vector<std::string>{"set get_Hints=5", "flush", "effect Level complete.mp3",
                                      "set get_LVL4_UNLOCK=1", "flush", "set get_LVL3_SCORE=100",
                                      "flush"}));
}

TEST_F(LevelEndTest, BestScoreIsKeptAndWrittenEveryTime) {
  const struct {
    int stored, score, best;
  } cases[] = {{50, 50, 50}, {0, -10, 0}, {30, 80, 80}, {90, 60, 90}, {-20, -10, -10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    startWorld();
    LVL4_SCORE = c.stored;
    LevelScene* l = start(4);
    l->score = c.score;
    l->level_complete();
    EXPECT_EQ(LVL4_SCORE, c.best);
    EXPECT_EQ(l->best_score_label->string(), std::to_string(c.best));
    EXPECT_EQ(storeWrites("get_LVL4_SCORE"), std::vector<int>{c.best});
    EXPECT_EQ(engine::store().getInteger("get_LVL4_SCORE"), c.best);
  }
}

// Every completion unlocks the following level again; only levels 2 to 9 add a hint.
TEST_F(LevelEndTest, UnlockAndBonusHintPerLevel) {
  for (int n : {1, 2, 9, 10}) {
    SCOPED_TRACE(n);
    resetProgressGlobals();
    startWorld();
    for (int round = 0; round < 2; ++round) {
      LevelScene* l = start(n);
      l->level_complete();
    }
    const bool bonus = n >= 2 && n <= 9;
    EXPECT_EQ(HINTS, bonus ? 2 : 0);
    EXPECT_EQ(storeWrites("get_Hints"), bonus ? (std::vector<int>{1, 2}) : std::vector<int>{});
    for (int m = 2; m <= 10; ++m) {
      const bool unlocked = m == n + 1;
      EXPECT_EQ(*progress::unlockGlobal(m), unlocked ? 1 : 0) << m;
      EXPECT_EQ(storeWrites(progress::unlockKey(m)),
                unlocked ? (std::vector<int>{1, 1}) : std::vector<int>{})
          << m;
    }
  }
}

TEST_F(LevelEndTest, LevelTenHasNoNextButton) {
  LevelScene* l = start(10);
  l->level_complete();
  EXPECT_EQ(l->lc_next_menu, nullptr);
  EXPECT_EQ(l->lc_next_item, nullptr);
  EXPECT_EQ(l->lc_restart_menu->position(), (engine::Point{712, 320}));
  EXPECT_EQ(l->lc_home_menu->position(), (engine::Point{312, 320}));
}

// From -20 a miss reaches -25: the game-over overlay follows half a second later even when
// a find lifts the score meanwhile. It writes nothing and leaves the HUD score where it is.
TEST_F(LevelEndTest, ScoreOfMinusTwentyFiveEndsThePlay) {
  LevelScene* l = start(8);
  for (int i = 0; i < 4; ++i) miss();
  ASSERT_EQ(l->score, -20);
  const int writes = static_cast<int>(backend().eventsOf("store", "set").size());
  miss();
  ASSERT_TRUE(l->isScheduled(&LevelScene::gameover));
  findTarget();
  EXPECT_EQ(l->score, -15);
  world().frames(26);
  EXPECT_EQ(l->go_shade, nullptr);
  world().frames(1);
  ASSERT_NE(l->go_shade, nullptr);
  EXPECT_EQ(countEffect("Level fail.mp3"), 1);
  EXPECT_FALSE(l->isTouchEnabled());
  EXPECT_FALSE(l->isScheduled(&LevelScene::timer));
  EXPECT_EQ(l->go_frame->position(), (engine::Point{512, 335}));
  EXPECT_EQ(l->go_home_menu->position(), (engine::Point{400, 300}));
  EXPECT_EQ(l->go_restart_menu->position(), (engine::Point{624, 300}));
  EXPECT_EQ(l->score_label->position(), (engine::Point{285, 35}));
  // Only the find's award was stored.
  EXPECT_EQ(static_cast<int>(backend().eventsOf("store", "set").size()), writes + 1);
  EXPECT_EQ(LVL8_SCORE, 0);
  EXPECT_EQ(LVL9_UNLOCK, 0);
}

// Misses in the half second after the tenth find lower the grade.
TEST_F(LevelEndTest, MissesWhileCompletionIsPending) {
  LevelScene* l = start(1);
  findAll();
  for (int i = 0; i < 7; ++i) miss();
  world().advance(1.5);
  ASSERT_NE(l->lc_shade, nullptr);
  EXPECT_EQ(l->score, 65);
  EXPECT_EQ(grownStars(l), 2);
  EXPECT_EQ(LVL1_SCORE, 65);
}

// One level, one end: the first trigger (the tenth find, the score reaching -25, the clock
// reaching 00:00) decides which overlay opens and when; a later trigger opens nothing.
class OneEndTest : public LevelEndTest {
 protected:
  // Frames from a level's start to the tick that shows 00:00, from a probe play of level n.
  int framesToTimeOut(int n) {
    startWorld();
    LevelScene* probe = start(n);
    const auto from = world().director().frames();
    while (probe->time_left > 0) world().frames(1);
    return static_cast<int>(world().director().frames() - from);
  }
  // Runs frames until `frames` have passed since the level started at `from`.
  void runUntil(std::uint64_t from, int frames) {
    world().frames(static_cast<int>(from + frames - world().director().frames()));
  }
  // Overlay frames built in the running level, by node name.
  int built(const char* name) {
    int n = 0;
    for (const auto& child : level()->children()) n += child->name() == name ? 1 : 0;
    return n;
  }
};

TEST_F(OneEndTest, TheFirstTriggerDecidesTheEnd) {
  enum class Play {
    MissToMinus25InTheTimeOutFrame,
    MissToMinus25JustBeforeTheTimeOut,
    TimeOutThenMissToMinus25,
    TenthFindThenTimeOut,
    TenthFindThenMissesToMinus25,
    MissesToMinus25ThenTenthFind,
  };
  const struct {
    Play play;
    const char* name;
    bool completed;  // the level-complete overlay opens, else the game-over one
    int score;       // the score behind the overlay
  } cases[] = {
      {Play::MissToMinus25InTheTimeOutFrame, "a miss reaches -25 as the clock reaches 00:00", false,
       -25},
      {Play::MissToMinus25JustBeforeTheTimeOut, "a miss reaches -25 0.2 s before 00:00", false,
       -25},
      {Play::TimeOutThenMissToMinus25, "the clock runs out before a miss would reach -25", false,
       -20},
      {Play::TenthFindThenTimeOut, "the clock runs out 0.35 s after the tenth find", true, 100},
      {Play::TenthFindThenMissesToMinus25, "misses reach -25 after the tenth find", true, -25},
      {Play::MissesToMinus25ThenTenthFind, "the tenth find comes after a miss reached -25", false,
       -15},
  };
  constexpr int kLevel = 2;
  const int time_out = framesToTimeOut(kLevel);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetProgressGlobals();
    startWorld();
    LevelScene* l = start(kLevel);
    const auto from = world().director().frames();
    switch (c.play) {
      case Play::MissToMinus25InTheTimeOutFrame:
        for (int i = 0; i < 4; ++i) miss();
        runUntil(from, time_out - 1);
        // The touch is delivered first in the frame, then the tick shows 00:00.
        world().touch(engine::TouchPhase::Began, emptyPoint());
        world().frames(1);
        ASSERT_EQ(l->score, -25);
        ASSERT_EQ(l->time_left, 0);
        world().touch(engine::TouchPhase::Ended, emptyPoint());
        world().frames(1);
        break;
      case Play::MissToMinus25JustBeforeTheTimeOut:
        for (int i = 0; i < 4; ++i) miss();
        runUntil(from, time_out - 14);
        miss();
        ASSERT_EQ(l->time_left, 1);
        break;
      case Play::TimeOutThenMissToMinus25:
        for (int i = 0; i < 4; ++i) miss();
        runUntil(from, time_out);
        miss();
        break;
      case Play::TenthFindThenTimeOut:
        for (int i = 0; i < 9; ++i) findTarget();
        runUntil(from, time_out - 22);
        findTarget();
        world().advance(0.4);
        ASSERT_EQ(l->time_left, 0);
        break;
      case Play::TenthFindThenMissesToMinus25:
        for (int i = 0; i < 9; ++i) findTarget();
        for (int i = 0; i < 20; ++i) miss();
        findTarget();
        ASSERT_EQ(l->score, 0);
        for (int i = 0; i < 5; ++i) miss();
        break;
      case Play::MissesToMinus25ThenTenthFind:
        for (int i = 0; i < 9; ++i) findTarget();
        for (int i = 0; i < 23; ++i) miss();
        ASSERT_EQ(l->score, -25);
        findTarget();
        ASSERT_EQ(l->found_count, LevelScene::kObjects);
        break;
    }
    world().advance(2);
    EXPECT_EQ(built("lc_frame"), c.completed ? 1 : 0);
    EXPECT_EQ(built("go_frame"), c.completed ? 0 : 1);
    EXPECT_EQ(countEffect("Level complete.mp3"), c.completed ? 1 : 0);
    EXPECT_EQ(countEffect("Level fail.mp3"), c.completed ? 0 : 1);
    EXPECT_EQ(l->score, c.score);
    EXPECT_GE(l->time_left, 0);
    EXPECT_EQ(LVL3_UNLOCK, c.completed ? 1 : 0);
    EXPECT_EQ(HINTS, c.completed ? 1 : 0);
    EXPECT_EQ(LVL2_SCORE, c.completed ? std::max(c.score, 0) : 0);
  }
}

// The overlay of the end decided first opens at its own time: 0.5 s after the miss that left
// the score at -25, even when the clock reaches 00:00 meanwhile; the clock stops there.
TEST_F(OneEndTest, APendingGameOverOpensHalfASecondAfterItsMiss) {
  const int time_out = framesToTimeOut(3);
  startWorld();
  LevelScene* l = start(3);
  const auto from = world().director().frames();
  for (int i = 0; i < 4; ++i) miss();
  runUntil(from, time_out - 14);
  miss();  // the overlay is due 30 frames after the frame the touch began in
  world().frames(28);
  EXPECT_EQ(l->time_left, 0);
  EXPECT_EQ(l->go_shade, nullptr);
  EXPECT_FALSE(l->isScheduled(&LevelScene::timer));
  world().frames(1);
  EXPECT_NE(l->go_shade, nullptr);
}

// Leaving while a game over is pending records no completion, although all ten objects are
// found by then.
TEST_F(OneEndTest, LeavingBeforeAPendingGameOverRecordsNothing) {
  LevelScene* l = start(4);
  for (int i = 0; i < 9; ++i) findTarget();
  for (int i = 0; i < 23; ++i) miss();
  findTarget();
  world().tapNode(l->pause_btn);
  world().tapNode(l->pause_home_item);
  world().advance(1.1);
  EXPECT_EQ(replacements(), std::vector<std::string>{"Level_Screen"});
  EXPECT_EQ(LVL4_SCORE, 0);
  EXPECT_EQ(LVL5_UNLOCK, 0);
  EXPECT_EQ(HINTS, 0);
  EXPECT_TRUE(storeWrites(progress::kHintsKey).empty());
}

// Leaving in the half second before the level-complete overlay (through the pause overlay)
// records the completion as the overlay would have: best score, unlock and bonus hint, once
// each; a clock that runs out meanwhile changes nothing of it.
TEST_F(LevelEndTest, APlayLeftBeforeItsOverlayIsRecordedAsTheOverlayWouldHave) {
  for (int n : {1, 2, 9, 10}) {
    const Recorded overlay = playAndLeave(n, Leave::NotBeforeTheOverlay);
    const bool bonus = n >= 2 && n <= 9;
    EXPECT_EQ(overlay, (Recorded{95, n < 10 ? 1 : -1, bonus ? 8 : 7, 1, bonus ? 1u : 0u}))
        << "level " << n;
    for (Leave leave : {Leave::PauseHome, Leave::PauseRestart}) {
      EXPECT_EQ(playAndLeave(n, leave), overlay) << "level " << n;
    }
    Recorded timed_out = overlay;
    timed_out.best = 90;
    EXPECT_EQ(playAndLeave(n, Leave::TimeOutThenOverlayHome), timed_out) << "level " << n;
  }
}

// A hint counter read as the largest int stays there at the next bonus, on the overlay and on
// leaving before it, and is saved so.
TEST_F(LevelEndTest, TheHintCounterStopsAtTheLargestInt) {
  constexpr int kMax = std::numeric_limits<int>::max();
  for (const bool leave_early : {false, true}) {
    for (const int stored : {kMax - 1, kMax}) {
      SCOPED_TRACE(std::to_string(stored) + (leave_early ? ", left early" : ""));
      resetProgressGlobals();
      startWorld();
      engine::store().setInteger(progress::kHintsKey, stored);
      progress::restore();
      backend().clearEvents();
      LevelScene* l = start(4);
      findAll();
      if (leave_early) {
        world().tapNode(l->pause_btn);
        world().tapNode(l->pause_home_item);
      } else {
        world().advance(0.5);
      }
      EXPECT_EQ(HINTS, kMax);
      EXPECT_EQ(storeWrites(progress::kHintsKey), std::vector<int>{kMax});
      EXPECT_EQ(engine::store().getInteger(progress::kHintsKey), kMax);
    }
  }
}

TEST_F(LevelEndTest, NavigationReplacesTheSceneThroughTheFade) {
  struct Way {
    int level;
    const char* button;  // which overlay button
    const char* next;
  };
  const Way ways[] = {{4, "home", "Level_Screen"},
                      {4, "restart", "Level_4"},
                      {4, "next", "Level_5"},
                      {9, "next", "Level_10"},
                      {10, "restart", "Level_10"}};
  for (const Way& w : ways) {
    SCOPED_TRACE(std::string(w.button) + " from " + std::to_string(w.level));
    startWorld();
    LevelScene* l = start(w.level);
    l->level_complete();
    backend().clearEvents();
    const std::string button = w.button;
    engine::MenuItemImage* item = button == "home"      ? l->lc_home_item
                                  : button == "restart" ? l->lc_restart_item
                                                        : l->lc_next_item;
    world().tapNode(item);
    EXPECT_EQ(replacements(), std::vector<std::string>{w.next});
    EXPECT_EQ(effects(), std::vector<std::string>{"Button.mp3"});
    EXPECT_TRUE(backend().eventsOf("store").empty());
    EXPECT_TRUE(world().director().isFading());
    world().advance(1.1);
    EXPECT_FALSE(world().director().isFading());
    EXPECT_EQ(world().layer()->className(), w.next);
  }
}

TEST_F(LevelEndTest, GameOverButtonsLeaveTheLevel) {
  for (bool home : {true, false}) {
    startWorld();
    LevelScene* l = start(7);
    l->gameover();
    world().tapNode(home ? l->go_home_item : l->go_restart_item);
    EXPECT_EQ(replacements(), std::vector<std::string>{home ? "Level_Screen" : "Level_7"});
  }
}

// Two navigation requests from one level (two fingers on two buttons) leave only once.
TEST_F(LevelEndTest, ALevelIsLeftOnlyOnce) {
  LevelScene* l = start(3);
  l->gameover();
  backend().clearEvents();
  l->restart();
  l->home();
  EXPECT_EQ(replacements(), std::vector<std::string>{"Level_3"});
  EXPECT_EQ(countEffect("Button.mp3"), 1);
}

}  // namespace
}  // namespace level_testing
