/*
 * Judges a recorded play against the game's rules, one JSON dump at a time, and returns messages
 * for the rules that a dump breaks. check works out whether a level was just left, lets checkLevel
 * judge the clock, score, finds and overlays of a level dump, then hands the globals to
 * checkProgress, which compares them with the progress kept from before. The play, the progress
 * and the tally live on between calls, so dumps must come in time order. beginSession and
 * sceneStarted only set marks for the next check and must be called before it.
 */
#include "tests/random_play/play_invariants.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace random_play {

namespace {

using Json = nlohmann::json;

// Levels run from 1 to this number inclusive, and the level number itself is the index into best
// and unlock.
constexpr int kLevels = 10;
constexpr int kObjects = 10;
// The messages in checkLevel spell out 0..120 and -25 as text, so a change to this value or the
// next has to be made there too.
constexpr int kStartSeconds = 120;
constexpr int kFailScore = -25;

// The arguments are passed on as doubles, so a format must use %f forms, with %.0f for whole
// numbers; %d would be undefined behaviour. Arguments the format does not use are ignored, and
// text past 255 characters is cut off.
std::string text(const char* format, double a = 0, double b = 0, double c = 0) {
  char line[256];
  std::snprintf(line, sizeof line, format, a, b, c);
  return line;
}

// The level number of a level scene's class name ("Level_7"), or 0 for another screen.
int levelOf(const std::string& scene) {
  // The whole name is compared, so Level_11 and Level_Screen both give 0.
  for (int n = 1; n <= kLevels; ++n) {
    if (scene == "Level_" + std::to_string(n)) return n;
  }
  return 0;
}

bool isScreen(const std::string& scene) {
  return scene == "HelloWorld" || scene == "Level_Screen" || levelOf(scene) != 0;
}

// An integer field, or false when the dump lacks it.
bool intField(const Json& object, const char* name, int& out) {
  const auto it = object.find(name);
  // A number written with a fraction, such as 3.0, is refused as well, and out then keeps its old
  // value.
  if (it == object.end() || !it->is_number_integer()) return false;
  out = it->get<int>();
  return true;
}

// Needs exactly kObjects integers; JSON true and false are refused. out may be partly filled on
// failure, so it must not be used then. Whether the values are 0 or 1 is left to checkLevel.
bool flagsField(const Json& object, const char* name, std::array<int, kObjects>& out) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_array() || it->size() != kObjects) return false;
  for (int k = 0; k < kObjects; ++k) {
    if (!(*it)[k].is_number_integer()) return false;
    out[k] = (*it)[k].get<int>();
  }
  return true;
}

// A node field holds the node's name, or null while the node is not built.
bool isBuilt(const Json& fields, const char* name) {
  // A field that is absent counts as not built, just like null.
  const auto it = fields.find(name);
  return it != fields.end() && it->is_string();
}

}  // namespace

// Includes levels left in the half second before their overlay, since check adds those to
// completed too.
int PlayTally::completedTotal() const {
  int total = 0;
  for (const int n : completed) total += n;
  return total;
}

// Progress is kept, because the next check compares the new process with it. The play is dropped,
// or a tenth find still waiting for its overlay would be tallied as a level left by the player.
void PlayInvariants::beginSession() {
  new_session_ = true;
  in_level_ = false;
}

// Needed even when the same level starts again, since the scene name does not change then and the
// old play would go on.
void PlayInvariants::sceneStarted() {
  new_scene_ = true;
}

// Moves the baseline for hints, so that the next check does not report a change to this value as
// progress changed without a completion.
void PlayInvariants::hintsStoredAs(int hints) {
  progress_.hints = hints;
}

PlayInvariants::Progress PlayInvariants::recordedCompletion(const Progress& before, int level,
                                                            int score) const {
  Progress after = before;
  // A best score does not fall: with 90 kept, a completion at 85 leaves 90, and one at -15 leaves
  // a best of 0 as it is.
  after.best[level] = std::max(before.best[level], score);
  // The last level has no next one to open. In levels 2 to 9 a hint is added as well, except at
  // the largest int, where adding one would overflow.
  if (level < kLevels) after.unlock[level + 1] = 1;
  if (level >= 2 && level <= 9 && before.hints < std::numeric_limits<int>::max())
    after.hints = before.hints + 1;
  return after;
}

// State moves on even when a rule is broken, so the next dump is judged against this one.
std::vector<std::string> PlayInvariants::check(const Json& dump) {
  std::vector<std::string> broken;
  const std::string scene = dump.value("scene", "");
  if (!isScreen(scene)) broken.push_back("the scene '" + scene + "' is none of the eleven");

  Change change = Change::None;
  int left_level = 0;
  if (new_scene_) {
    // Leaving after the tenth find but before the overlay still has to record the completion. A
    // play already lost records nothing, even with ten found.
    if (in_level_ && play_.tenth_find_at >= 0 && !play_.completed && play_.end != End::GameOver) {
      change = Change::LeftBeforeOverlay;
      left_level = play_.level;
    }
    in_level_ = false;
    ++tally_.scenes[scene];
  }
  // What completing the level just left records, with its score as it stood when left.
  const Progress left_completion =
      left_level != 0 ? recordedCompletion(progress_, left_level, play_.last_score) : progress_;
  const int level = levelOf(scene);
  if (level != 0) {
    if (!in_level_) {
      // This forgets last_score and the trigger times of the play before, which is why
      // left_completion is worked out above.
      play_ = LevelPlay{};
      play_.level = level;
      in_level_ = true;
    }
    checkLevel(dump, level, broken, change);
  }
  new_scene_ = false;

  Progress now;
  // at throws when the dump has no globals object; a single global that is absent is reported
  // below instead.
  const Json& globals = dump.at("globals");
  bool complete_globals = intField(globals, "HINTS", now.hints);
  for (int n = 1; n <= kLevels; ++n) {
    const std::string score = "LVL" + std::to_string(n) + "_SCORE";
    const std::string unlock = "LVL" + std::to_string(n) + "_UNLOCK";
    complete_globals = complete_globals && intField(globals, score.c_str(), now.best[n]);
    if (n >= 2)
      complete_globals = complete_globals && intField(globals, unlock.c_str(), now.unlock[n]);
  }
  int music = 0;
  if (!complete_globals || !intField(globals, "MUSIC", music)) {
    broken.push_back("the dump lacks a progress global");
    // progress_ and new_session_ stay untouched here, so the next complete dump is still held to
    // the last complete progress and to the rules for a new process.
    return broken;
  }
  if (music != 0 && music != 1) broken.push_back(text("MUSIC is %.0f", music));
  if (new_session_ && music != 1) broken.push_back("a new process starts with sound off");
  if (change == Change::LeftBeforeOverlay) {
    ++tally_.completed[left_level];
    ++tally_.left_before_overlay;
  }
  // This must be worked out before checkProgress replaces progress_. frozen_score was set by
  // checkLevel just now, when it first saw the overlay.
  const Progress expected = change == Change::Completion
                                ? recordedCompletion(progress_, level, play_.frozen_score)
                                : left_completion;
  checkProgress(now, change, expected, broken);
  new_session_ = false;
  return broken;
}

void PlayInvariants::checkProgress(const Progress& now, Change change, const Progress& completed,
                                   std::vector<std::string>& broken) {
  for (int n = 1; n <= kLevels; ++n) {
    if (now.best[n] < 0 || now.best[n] > 100)
      broken.push_back(text("LVL%.0f_SCORE is %.0f, outside 0..100", n, now.best[n]));
    if (n >= 2 && now.unlock[n] != 0 && now.unlock[n] != 1)
      broken.push_back(text("LVL%.0f_UNLOCK is %.0f", n, now.unlock[n]));
  }
  if (now.hints < 0) broken.push_back(text("HINTS is %.0f", now.hints));
  // The first dump has nothing to be compared with and only sets the baseline; the range checks
  // above apply to it all the same.
  if (have_progress_) {
    for (int n = 1; n <= kLevels; ++n) {
      if (now.best[n] < progress_.best[n])
        broken.push_back(
            text("LVL%.0f_SCORE fell from %.0f to %.0f", n, progress_.best[n], now.best[n]));
      if (now.unlock[n] < progress_.unlock[n])
        broken.push_back(text("LVL%.0f_UNLOCK went back to %.0f", n, now.unlock[n]));
    }
    if (now.hints < progress_.hints)
      broken.push_back(text("HINTS fell from %.0f to %.0f", progress_.hints, now.hints));

    if (new_session_) {
      if (!(now == progress_))
        broken.push_back("a new process restored other progress than the last one kept");
    } else if (change == Change::Completion) {
      // The whole progress is compared, so a completion that also changes another level's best
      // score or unlock is reported too.
      if (!(now == completed)) {
        broken.push_back(
            text("level %.0f completed with score %.0f: progress not recorded as the "
                 "level-complete overlay records it",
                 play_.level, play_.frozen_score));
      }
    } else if (change == Change::LeftBeforeOverlay) {
      if (!(now == completed))
        broken.push_back(
            "a level left in the half second before its overlay did not record its completion "
            "as the overlay would have");
    } else if (!(now == progress_)) {
      broken.push_back("progress changed without a level completing");
    }
  }
  // The baseline moves even after a broken rule, so one wrong change is not reported again with
  // each later dump.
  progress_ = now;
  have_progress_ = true;
}

void PlayInvariants::checkLevel(const Json& dump, int level, std::vector<std::string>& broken,
                                Change& change) {
  const double t = dump.value("t", 0.0);
  const Json& fields = dump.at("fields");
  int score = 0;
  int time_left = 0;
  int found_count = 0;
  std::array<int, kObjects> found{};
  std::array<int, kObjects> active{};
  if (!intField(fields, "score", score) || !intField(fields, "time_left", time_left) ||
      !intField(fields, "found_count", found_count) || !flagsField(fields, "found", found) ||
      !flagsField(fields, "active", active)) {
    broken.push_back("a level's dump lacks score, time_left, found_count, found or active");
    // play_ is left as it was, so the next usable dump is compared with the last usable one.
    return;
  }
  const std::string where = text("level %.0f at %.6f s: ", level, t);

  // The remainder also works below zero: -30 gives 0 and -7 gives -2.
  if (score % 5 != 0) broken.push_back(where + text("the score %.0f is no multiple of 5", score));
  if (time_left < 0 || time_left > kStartSeconds)
    broken.push_back(where + text("the clock %.0f is outside 0..120", time_left));
  if (time_left > play_.time_left)
    broken.push_back(where + text("the clock rose from %.0f to %.0f", play_.time_left, time_left));
  if (found_count < 0 || found_count > kObjects || found_count < play_.found_count) {
    broken.push_back(where + text("found_count %.0f after %.0f", found_count, play_.found_count));
  } else {
    for (int k = 0; k < kObjects; ++k) {
      // With 3 found, found must be 1 for objects 0 to 2 and active for 0 to 3. The first mismatch
      // ends the loop, so a dump gets one such message at most.
      if (found[k] != (k < found_count ? 1 : 0) || active[k] != (k <= found_count ? 1 : 0)) {
        broken.push_back(where + text("found/active of object %.0f break the find order with "
                                      "%.0f found",
                                      k, found_count));
        break;
      }
    }
  }

  const bool completed = isBuilt(fields, "lc_shade");
  const bool game_over = isBuilt(fields, "go_shade");
  // play_ still holds the state of the previous dump here; an overlay once seen has to stay until
  // a new scene starts the play afresh.
  if ((play_.completed && !completed) || (play_.game_over && !game_over))
    broken.push_back(where + "a level-end overlay went away");
  if ((play_.completed || play_.game_over) && score != play_.frozen_score)
    broken.push_back(where + text("the score moved from %.0f to %.0f behind an overlay",
                                  play_.frozen_score, score));

  // The triggers, first seen; the first one decides the play's end. Only the tenth find and
  // the clock can first show in one dump (the line's tap and its last tick), and then the
  // dumps cannot tell which came first: the overlay that opens says.
  const bool decided_before = play_.end != End::None;
  if (found_count == kObjects && play_.tenth_find_at < 0) play_.tenth_find_at = t;
  // The score has to be seen at -25 first: -20 and then -30 is reported, while -30 after -25 is
  // not. Rising again later does not clear the time kept here.
  if (score <= kFailScore && play_.fail_score_at < 0) {
    if (score != kFailScore)
      broken.push_back(where + text("the score fell to %.0f without passing -25", score));
    play_.fail_score_at = t;
  }
  if (time_left == 0 && play_.time_out_at < 0) play_.time_out_at = t;
  // Once decided, the end stands: after a tenth find at 20, a clock at 0 by 20.3 no longer changes
  // it.
  if (!decided_before) {
    const bool by_find = play_.tenth_find_at >= 0;
    const bool to_lose = play_.fail_score_at >= 0 || play_.time_out_at >= 0;
    if (by_find && to_lose) {
      play_.end = End::Unsure;
    } else if (by_find) {
      play_.end = End::Complete;
    } else if (to_lose) {
      play_.end = End::GameOver;
    }
    // A play lost first on time opens its overlay within the tick that shows 00:00.
    play_.lost_on_time = to_lose && play_.fail_score_at < 0;
  }
  // With both overlays open this settles on Complete, and the checks below then report the
  // game-over overlay.
  if (play_.end == End::Unsure && (completed || game_over))
    play_.end = completed ? End::Complete : End::GameOver;
  // An overlay may open from early on, and its absence is reported only after due; the slack
  // widens the half second on both sides.
  const double due = kOverlayDelaySeconds + kSlackSeconds;
  const double early = kOverlayDelaySeconds - kSlackSeconds;

  if (completed && game_over) broken.push_back(where + "both level-end overlays are open");
  if (completed && play_.end == End::GameOver)
    broken.push_back(where + "the level-complete overlay opened in a play lost first");
  if (game_over && play_.end == End::Complete)
    broken.push_back(where + "the game-over overlay opened in a play whose tenth find came first");

  // True only in the first dump that shows the overlay, so a completion is tallied and its
  // progress expected once. The score is frozen here for recordedCompletion and for the check on
  // later movement.
  if (completed && !play_.completed) {
    if (play_.tenth_find_at < 0 || t - play_.tenth_find_at < early)
      broken.push_back(where +
                       "the level-complete overlay opened before 0.5 s after the tenth find");
    play_.frozen_score = score;
    change = Change::Completion;
    ++tally_.completed[level];
  }
  if (game_over && !play_.game_over) {
    // A loss on time has no delay to check. If -25 came first, at 119.9, and the clock reached 0
    // at 120, the play counts as lost on score and its overlay is due around 120.4.
    if (play_.lost_on_time) {
      ++tally_.lost_on_time;
    } else {
      ++tally_.lost_on_score;
      if (play_.fail_score_at < 0 || t - play_.fail_score_at < early)
        broken.push_back(where +
                         "the game-over overlay opened with no time-out first and not 0.5 s "
                         "after the score reached -25");
    }
    play_.frozen_score = score;
  }
  if (play_.end == End::GameOver && play_.lost_on_time && !game_over)
    broken.push_back(where + "the clock ran out with no overlay");
  if (play_.end == End::Complete && !completed && t > play_.tenth_find_at + due)
    broken.push_back(where + "no level-complete overlay 0.5 s after the tenth find");
  // Still Unsure here means that neither overlay has opened, since an open one would have settled
  // the end above.
  if (play_.end == End::Unsure && t > play_.tenth_find_at + due)
    broken.push_back(where + "no level-end overlay 0.5 s after the tenth find");
  if (play_.end == End::GameOver && !play_.lost_on_time && !game_over &&
      t > play_.fail_score_at + due)
    broken.push_back(where + text("the score is %.0f more than 0.5 s after it reached -25, and "
                                  "no game-over overlay",
                                  score));

  // Stored last, because the checks above compare this dump with the one before.
  play_.completed = completed;
  play_.game_over = game_over;
  play_.last_score = score;
  // Keeping the highest count and the lowest clock means a dump that goes back does not lower the
  // bar: after 2 found and then 1, another 1 is reported again.
  play_.found_count = std::max(play_.found_count, found_count);
  play_.time_left = std::min(play_.time_left, time_left);
}

}  // namespace random_play
