/*
 * Turns the latest dump into the next replay script line, by weighted chance from a seeded
 * generator. next() first hands out lines still queued from a drag or a trip to the background;
 * otherwise it finds the nodes that can be tapped, draws a kind of move and builds its text. The
 * mood set by sceneStarted() decides how much the player waits and how often a deliberate tap goes
 * for the sought object. A new scene must be reported before the next line is asked for, since
 * that also drops what was queued for the old one.
 */
#include "tests/random_play/random_player.h"

#include <algorithm>
#include <cstdio>

namespace random_play {

namespace {

using Json = nlohmann::json;

// Weights are relative, not percentages: next() adds them up and draws within the total.
struct WeightedMove {
  double weight;
  int id;
};

// Finer than Move, as kDeliberate, kAnyNode and kAnyPoint all come out as Move::Tap.
enum Choice {
  kDeliberate,
  kAnyNode,
  kAnyPoint,
  kOffView,
  kTapNode,
  kDrag,
  kWait,
  kLifecycle,
  kSurface
};

// Patterns may hold at most two conversions, both for doubles, which is why whole numbers are
// printed with %.0f. A value the pattern does not use is ignored.
std::string format(const char* pattern, double a = 0, double b = 0) {
  char line[96];
  std::snprintf(line, sizeof line, pattern, a, b);
  return line;
}

// The level scene's object sought now, by node name; empty outside play.
std::string soughtObject(const Json& dump) {
  const Json& fields = dump.at("fields");
  const auto count = fields.find("found_count");
  const auto objects = fields.find("hidden_objects");
  if (count == fields.end() || objects == fields.end() || !objects->is_array()) return "";
  // The count doubles as the index of the next object: with 3 found, entry 3 is sought. Once all
  // are found it equals the size and the result is empty.
  const int k = count->get<int>();
  if (k < 0 || k >= static_cast<int>(objects->size()) || !(*objects)[k].is_string()) return "";
  return (*objects)[k].get<std::string>();
}

}  // namespace

const char* moveName(Move move) {
  // Indexed by the enum's value, so the names must stay in the order of Move.
  static constexpr const char* kNames[kMoveKinds] = {
      "taps", "off-view taps", "node taps", "drag phases", "waits", "lifecycle", "surfaces"};
  return kNames[static_cast<int>(move)];
}

RandomPlayer::RandomPlayer(std::uint64_t seed) : random_(seed) {}

// Both ends are included and low must not exceed high: uniform(1, 4) takes the remainder by 4,
// which is 0 to 3, and adds 1.
long long RandomPlayer::uniform(long long low, long long high) {
  return low + static_cast<long long>(random_() % static_cast<std::uint64_t>(high - low + 1));
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2 to the power -53,
// so the result stays below 1.
double RandomPlayer::unit() {
  return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

void RandomPlayer::sceneStarted(const std::string& scene) {
  queued_.clear();
  // Level_Screen carries this prefix too, so it also draws a mood.
  if (scene.rfind("Level_", 0) != 0) {
    mood_ = Mood{0.5, 0.0};
    return;
  }
  const double roll = unit();
  if (roll < 0.6) {
    mood_ = Mood{0.9, 0.0};  // careful: finds most objects
  } else if (roll < 0.85) {
    mood_ = Mood{0.25, 0.0};  // careless: misses drive the score to -25
  } else {
    mood_ = Mood{0.5, 2.5};  // idle: the clock runs out
  }
}

// Every node a finger could tap: shown (with every ancestor), with a box, partly on the view.
std::vector<RandomPlayer::Target> RandomPlayer::targets(const Json& dump, engine::Size view) const {
  std::vector<Target> out;
  std::vector<bool> shown_at_depth;
  for (const Json& node : dump.at("nodes")) {
    const auto depth = node.at("depth").get<std::size_t>();
    // Cuts off entries left by deeper nodes of an earlier branch. Nodes must come parent first,
    // since a child reads its parent's entry: a visible node at depth 2 under a hidden one at
    // depth 1 counts as hidden.
    shown_at_depth.resize(depth + 1);
    const bool parent_shown = depth == 0 || shown_at_depth[depth - 1];
    shown_at_depth[depth] = parent_shown && node.at("visible").get<bool>();
    const Json& box = node.at("box");
    const float x = box[0].get<float>();
    const float y = box[1].get<float>();
    const float w = box[2].get<float>();
    const float h = box[3].get<float>();
    if (!shown_at_depth[depth] || w <= 0 || h <= 0) continue;
    // Scene coordinates (origin bottom left) to view pixels, clipped to the view.
    const float left = std::max(0.f, x);
    const float right = std::min(view.width, x + w);
    // The vertical axis flips here: in a view 600 high, a box with y 500 and h 150 runs from -50
    // to 100 below the top edge and is clipped to 0 to 100.
    const float top = std::max(0.f, view.height - (y + h));
    const float bottom = std::min(view.height, view.height - y);
    if (right <= left || bottom <= top) continue;
    out.push_back({node.at("name").get<std::string>(),
                   node.at("kind").get<std::string>(),
                   {{left, top}, {right - left, bottom - top}}});
  }
  return out;
}

engine::Point RandomPlayer::pointIn(const engine::Rect& box) {
  // Whole hundredths, so the printed point is the point tapped, and never off the box.
  const auto along = [this](float from, float length) {
    const float at = from + static_cast<float>(unit()) * length;
    // Cutting to hundredths can land before the box: with from at 10.005, 10.007 becomes 10.00 and
    // is raised to 10.005 again.
    return std::clamp(static_cast<float>(static_cast<long long>(at * 100)) / 100, from,
                      from + length);
  };
  return {along(box.origin.x, box.size.width), along(box.origin.y, box.size.height)};
}

PlayerLine RandomPlayer::tapIn(const engine::Rect& box) {
  const engine::Point p = pointIn(box);
  return {format("tap %.2f %.2f", p.x, p.y), Move::Tap};
}

PlayerLine RandomPlayer::offViewTap(engine::Size view) {
  // At least a hundredth, the smallest step the two printed decimals can show, so the tap does not
  // round back onto the edge.
  const double beyond = 0.01 + unit() * 200;
  const double along_x = unit() * view.width;
  const double along_y = unit() * view.height;
  switch (uniform(0, 3)) {
    case 0:
      return {format("tap %.2f %.2f", -beyond, along_y), Move::OffViewTap};
    case 1:
      return {format("tap %.2f %.2f", view.width + beyond, along_y), Move::OffViewTap};
    case 2:
      return {format("tap %.2f %.2f", along_x, -beyond), Move::OffViewTap};
    default:
      return {format("tap %.2f %.2f", along_x, view.height + beyond), Move::OffViewTap};
  }
}

PlayerLine RandomPlayer::wait() {
  if (unit() < 0.1) return {format("frames %.0f", static_cast<double>(uniform(1, 12))), Move::Wait};
  const double roll = unit();
  // About 70 percent of these waits last 0.02 to 0.62 seconds, which falls on both sides of the
  // half-second overlay delay; 25 percent last 0.6 to 3 seconds and 5 percent 5 to 40. The test
  // for 0.95 must come last, as such a roll also passes the one for 0.7.
  double seconds = 0.02 + unit() * 0.6;
  if (roll > 0.7) seconds = 0.6 + unit() * 2.4;
  if (roll > 0.95) seconds = 5 + unit() * 35;
  return {format("wait %.3f", seconds), Move::Wait};
}

void RandomPlayer::queueDrag(engine::Size view) {
  const engine::Rect whole{{0, 0}, view};
  engine::Point p = pointIn(whole);
  queued_.push_back({format("down %.2f %.2f", p.x, p.y), Move::Drag});
  const long long moves = uniform(1, 4);
  for (long long i = 0; i < moves; ++i) {
    p = pointIn(whole);
    queued_.push_back({format("move %.2f %.2f", p.x, p.y), Move::Drag});
  }
  // p still holds the last move's point, so the finger lifts where the drag ended.
  queued_.push_back({format("up %.2f %.2f", p.x, p.y), Move::Drag});
}

// Tries its aims in order, each by chance, and falls through to the next when the draw or the
// search for a node fails. on_view must not be empty, because the last line picks from it without
// a check; next() sees to that.
PlayerLine RandomPlayer::deliberateTap(const Json& dump, const std::vector<Target>& on_view) {
  const std::string sought = soughtObject(dump);
  if (!sought.empty() && unit() < mood_.seek) {
    for (const Target& t : on_view) {
      if (t.name == sought) return tapIn(t.box);
    }
  }
  // On the level select screen, mostly toward the highest open level: its card when it is on
  // this page, the next page when not.
  if (dump.value("scene", "") == "Level_Screen" && unit() < 0.6) {
    const Json& globals = dump.at("globals");
    int highest = 1;
    for (int n = 2; n <= 10; ++n) {
      if (globals.value("LVL" + std::to_string(n) + "_UNLOCK", 0) == 1) highest = n;
    }
    // Cards count from 0: with level 7 the highest open, the card is level_cards[6].
    const std::string card = "level_cards[" + std::to_string(highest - 1) + "]";
    for (const std::string& name : {card, std::string("next_arrow")}) {
      for (const Target& t : on_view) {
        if (t.name == name) return tapIn(t.box);
      }
    }
  }
  // After a completed level, mostly on to the next one, so that play goes deep.
  const auto next = dump.at("fields").find("lc_next_item");
  if (next != dump.at("fields").end() && next->is_string() && unit() < 0.6) {
    for (const Target& t : on_view) {
      if (t.name == next->get<std::string>()) return tapIn(t.box);
    }
  }
  // Menu buttons move the game on: the play button, the overlays' buttons.
  std::vector<const Target*> buttons;
  for (const Target& t : on_view) {
    if (t.kind == "MenuItemImage") buttons.push_back(&t);
  }
  if (!buttons.empty() && unit() < 0.5) {
    return tapIn(buttons[uniform(0, static_cast<long long>(buttons.size()) - 1)]->box);
  }
  return tapIn(on_view[uniform(0, static_cast<long long>(on_view.size()) - 1)].box);
}

PlayerLine RandomPlayer::next(const Json& dump, engine::Size view) {
  // Queued lines go first and ignore the dump, so a drag's down, moves and up stay together.
  if (!queued_.empty()) {
    PlayerLine line = queued_.front();
    queued_.pop_front();
    return line;
  }
  const std::vector<Target> on_view = targets(dump, view);
  // The mood changes only the weight of waiting: with idle 0 it is 18 of 90.7, about a fifth of
  // the draws, and with idle 2.5 it is 198 of 270.7, nearly three quarters.
  const WeightedMove moves[] = {
      {45, kDeliberate},
      {12, kAnyNode},
      {8, kAnyPoint},
      {2, kOffView},
      {3, kTapNode},
      {1.2, kDrag},
      {18 * (1 + mood_.idle * 4), kWait},
      {1, kLifecycle},
      {0.5, kSurface},
  };
  double total = 0;
  for (const WeightedMove& m : moves) total += m.weight;
  double roll = unit() * total;
  int choice = kWait;
  // Walks the table, taking off each weight passed. With idle 0, a roll of 60 becomes 15 and then
  // 3, which is below 8 and picks kAnyPoint. The preset kWait stands if rounding carries the roll
  // past the last entry.
  for (const WeightedMove& m : moves) {
    if (roll < m.weight) {
      choice = m.id;
      break;
    }
    roll -= m.weight;
  }
  // Both choices pick from on_view, and uniform(0, -1) would divide by zero.
  if (on_view.empty() && (choice == kDeliberate || choice == kAnyNode)) choice = kAnyPoint;

  switch (choice) {
    case kDeliberate:
      return deliberateTap(dump, on_view);
    case kAnyNode:
      return tapIn(on_view[uniform(0, static_cast<long long>(on_view.size()) - 1)].box);
    case kAnyPoint:
      return tapIn({{0, 0}, view});
    case kOffView:
      return offViewTap(view);
    case kTapNode: {
      // Any named node, shown or not, on the view or not.
      std::vector<std::string> names;
      for (const Json& node : dump.at("nodes")) {
        const std::string name = node.at("name").get<std::string>();
        // A name with a blank in it would not stay one word in the script line.
        if (!name.empty() && name.find_first_of(" \t") == std::string::npos) names.push_back(name);
      }
      if (names.empty()) return wait();
      return {"tap-node " + names[uniform(0, static_cast<long long>(names.size()) - 1)],
              Move::TapNode};
    }
    case kDrag:
      queueDrag(view);
      // The queue is filled now, so this call returns the "down" line at once and goes no deeper.
      return next(dump, view);
    case kLifecycle:
      // The queue is empty here, so the order played is background, one wait, foreground.
      queued_.push_back(wait());
      queued_.push_back({"foreground", Move::Lifecycle});
      return {"background", Move::Lifecycle};
    case kSurface:
      return {format("surface %.0f %.0f", static_cast<double>(uniform(1, 2048)),
                     static_cast<double>(uniform(1, 2048))),
              Move::Surface};
    default:
      return wait();
  }
}

}  // namespace random_play
