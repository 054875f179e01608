#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace random_play {

// How a played level ended, counted over a whole run.
struct PlayTally {
  std::array<int, 11> completed{};  // by level number 1 to 10 (index 0 unused)
  int left_before_overlay = 0;      // left in the half second before the overlay opened
  int lost_on_time = 0;
  int lost_on_score = 0;
  std::map<std::string, int> scenes;  // scenes entered, by class name

  int completedTotal() const;
};

// The rules every dump of a played game must keep, checked dump by dump from what the dumps
// show, independently of the game's code:
// - the scene is one of the eleven screens;
// - in a level: the score is a multiple of 5 and passes -25 on its way lower; the clock
//   within 0..120 and never rising; `found` and `active` follow the find order (`found_count`
//   objects found, the next one active); the first trigger (the tenth find, the score at
//   -25, the clock at 00:00) decides the play's one end, whose overlay opens half a second
//   after its find or score trigger (within the tick that shows 00:00 when the clock came
//   first); the other overlay never opens, and once one is open the score stands still;
// - progress: best scores within 0..100 and never falling, unlock flags 0 or 1 and never going
//   back, the hint counter never falling (it stops at the largest int); they change only when
//   a level completes, and then as the level-complete overlay records it, also when the level
//   is left in the half second before that overlay opens; a new process restores them
//   unchanged.
class PlayInvariants {
 public:
  // Frames of slack on the half-second rules: the tap lands up to a frame before the dump
  // that shows it, and the overlay opens in the frame its timer falls due.
  static constexpr double kSlackSeconds = 2.0 / 60.0;
  static constexpr double kOverlayDelaySeconds = 0.5;

  // A new process starts: its first dump must show the progress last seen.
  void beginSession();
  // A scene began (a "scene" trace line): the next dump shows a new screen.
  void sceneStarted();
  // The store's hint counter was set to `hints` between two processes.
  void hintsStoredAs(int hints);
  // Checks one dump; the broken rules, each as one line of text (none when all hold).
  std::vector<std::string> check(const nlohmann::json& dump);

  const PlayTally& tally() const { return tally_; }

 private:
  // The progress globals as one dump shows them.
  struct Progress {
    std::array<int, 11> best{};    // LVLn_SCORE by n
    std::array<int, 11> unlock{};  // LVLn_UNLOCK by n (2 to 10)
    int hints = 0;
    bool operator==(const Progress&) const = default;
  };
  // The end a play is headed for, fixed by its first trigger.
  enum class End {
    None,
    Complete,
    GameOver,
    Unsure,  // the tenth find and the clock's 00:00 first showed in one dump
  };
  // One play of one level, from its scene's first dump on.
  struct LevelPlay {
    int level = 0;
    int found_count = 0;
    int time_left = 120;
    double fail_score_at = -1;  // first dump showing the score at -25
    double tenth_find_at = -1;  // first dump showing ten objects found
    double time_out_at = -1;    // first dump showing the clock at 00:00
    End end = End::None;
    bool lost_on_time = false;  // the clock ran out before any other trigger
    bool completed = false;     // the level-complete overlay is open
    bool game_over = false;     // the game-over overlay is open
    int frozen_score = 0;       // the score when the first overlay opened
    int last_score = 0;         // the score in the latest dump
  };

  // What may have changed progress since the last dump.
  enum class Change {
    None,
    Completion,  // the level-complete overlay opened
    // A level was left in the half second before its level-complete overlay (which may have
    // opened in the frame before the leave): the completion is recorded all the same.
    LeftBeforeOverlay,
  };

  void checkProgress(const Progress& now, Change change, const Progress& completed,
                     std::vector<std::string>& broken);
  void checkLevel(const nlohmann::json& dump, int level, std::vector<std::string>& broken,
                  Change& change);
  Progress recordedCompletion(const Progress& before, int level, int score) const;

  bool have_progress_ = false;
  bool new_session_ = false;
  bool new_scene_ = false;
  Progress progress_;
  bool in_level_ = false;
  LevelPlay play_;
  PlayTally tally_;
};

}  // namespace random_play
