#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/geometry.h"

namespace random_play {

// What one script line of the player does, for the run's counts.
enum class Move {
  Tap,         // tap X Y on the view, or tap-node of a node whose centre is on it
  OffViewTap,  // tap X Y off the view: the host must refuse it
  TapNode,     // tap-node of any node in the scene, wherever it lies
  Drag,        // one phase of a drag: down, move or up
  Wait,        // wait SECONDS or frames N
  Lifecycle,   // background or foreground
  Surface,     // surface W H
};
inline constexpr int kMoveKinds = 7;
const char* moveName(Move move);

struct PlayerLine {
  std::string text;  // one replay script line
  Move move = Move::Tap;
};

// A seeded player that reads each dump and answers with the next script line. It mostly taps
// what can be tapped (menu buttons, sprites on the view) and, in a level, leans toward the
// object sought now, so levels are completed as well as lost; it also taps anywhere, drags,
// waits (now and then long enough for the clock to run out), goes to the background and back
// and has the surface made again. Each level is played in one of three moods, from careful
// to idle, so every ending comes up.
class RandomPlayer {
 public:
  explicit RandomPlayer(std::uint64_t seed);

  // A new scene: a new mood when it is a level.
  void sceneStarted(const std::string& scene);
  // The next line for the running scene as `dump` shows it, on a view of `view` pixels.
  PlayerLine next(const nlohmann::json& dump, engine::Size view);

  // A whole number in [low, high] and a number in [0, 1): the player's own randomness, also
  // used by the run for its sessions.
  long long uniform(long long low, long long high);
  double unit();

 private:
  struct Target {
    std::string name;
    std::string kind;
    engine::Rect box;  // the on-view part of the node's box, in view pixels (origin top left)
  };
  struct Mood {
    double seek = 0.5;  // chance that a deliberate tap goes for the object sought now
    double idle = 0.0;  // extra weight of waiting
  };

  std::vector<Target> targets(const nlohmann::json& dump, engine::Size view) const;
  PlayerLine deliberateTap(const nlohmann::json& dump, const std::vector<Target>& on_view);
  PlayerLine tapIn(const engine::Rect& box);
  PlayerLine offViewTap(engine::Size view);
  PlayerLine wait();
  void queueDrag(engine::Size view);
  engine::Point pointIn(const engine::Rect& box);

  std::mt19937_64 random_;
  Mood mood_;
  std::deque<PlayerLine> queued_;
};

}  // namespace random_play
