#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/random_play/play_invariants.h"
#include "tests/random_play/random_player.h"

namespace random_play {

struct RunSettings {
  std::uint64_t seed = 1;
  long long events = 10000;  // script lines the player runs, over every session
  // Plays on past `events` until every screen and every ending of a level has come up, for at
  // most four times as many events (the run fails if they never do).
  bool until_deep = false;
  std::string asset_root;
  // Where the script and starting store of a session that broke a rule are written.
  std::string failure_dir;
};

struct RunReport {
  bool ok = true;
  std::vector<std::string> broken;  // the rules the failing dump broke
  std::string failure;              // how to replay the failing session
  long long events = 0;
  std::array<long long, kMoveKinds> moves{};
  long long refused = 0;  // lines the host refused, as it must (touches off the view)
  int sessions = 0;
  PlayTally tally;
};

// Plays the game through the replay host's session, in-process, one process lifetime after
// another over one store: each session a random view size and length, each line of the random
// player followed by a dump that the invariants check. Stops at the first broken rule.
RunReport runRandomPlay(const RunSettings& settings);

// True when the run entered all eleven screens and saw a level completed, one lost at -25 and
// one lost on time; else false, with what it missed in `missing`.
bool reachedEverywhere(const PlayTally& tally, std::string& missing);

// The run in a few lines of text: events by kind, scenes entered, levels completed and lost.
std::string summary(const RunSettings& settings, const RunReport& report);

}  // namespace random_play
