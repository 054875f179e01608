#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "screens/levelselect/level_screen.h"
#include "screens/progress.h"
#include "tests/support/test_world.h"

namespace levelselect_testing {

// A running level select screen in the headless world, with sound on and every level but
// the first locked unless a test opens some.
class LevelScreenTest : public ::testing::Test {
 protected:
  explicit LevelScreenTest(engine::Size window = {1024, 768}, std::string assets = "")
      : world_(window, std::move(assets)) {
    MUSIC = 1;
    for (int level = 2; level <= 10; ++level) *progress::unlockGlobal(level) = 0;
  }
  ~LevelScreenTest() override {
    MUSIC = 1;
    for (int level = 2; level <= 10; ++level) *progress::unlockGlobal(level) = 0;
  }

  Level_Screen* start() {
    world_.runScene(Level_Screen::scene());
    screen_ = static_cast<Level_Screen*>(world_.layer());
    return screen_;
  }

  // Effects played since the last clear, in order.
  std::vector<std::string> effects() {
    std::vector<std::string> files;
    for (const auto& e : world_.backend().eventsOf("audio", "playEffect")) files.push_back(e.text);
    return files;
  }
  // Layer names of the scenes that replaced the running one.
  std::vector<std::string> replacements() {
    std::vector<std::string> names;
    for (const auto& e : world_.backend().eventsOf("scene", "replace")) names.push_back(e.text);
    return names;
  }

  // Design x of a node's centre (positions are centres; the layer sits at the origin).
  float designX(const engine::Node* node) const { return node->position().x / screen_->scaleX; }
  float designY(const engine::Node* node) const { return node->position().y / screen_->scaleY; }

  // Taps a node where it is drawn now, then follows another's scale for `seconds` and returns
  // the smallest and largest factor seen on each axis, so a dip or a swell shows.
  struct ScaleRange {
    float low_x, high_x, low_y, high_y;
  };
  ScaleRange tapAndWatch(const engine::Node* tapped, const engine::Node* watched,
                         double seconds = 0.3) {
    world_.tapNode(tapped);
    ScaleRange range{watched->scaleX(), watched->scaleX(), watched->scaleY(), watched->scaleY()};
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      step(watched);
      range.low_x = std::min(range.low_x, watched->scaleX());
      range.high_x = std::max(range.high_x, watched->scaleX());
      range.low_y = std::min(range.low_y, watched->scaleY());
      range.high_y = std::max(range.high_y, watched->scaleY());
    }
    return range;
  }

  // One frame for `watched`. The fade freezes the screen being left, so a press that leaves
  // the screen is followed by stepping the actions directly: the feedback was started, and
  // this shows what it does.
  void step(const engine::Node* watched) {
    engine::Director& director = world_.director();
    if (director.isFading() && watched->scene() == director.outgoingScene()) {
      director.actionManager().update(testing_world::TestWorld::kFrame, nullptr);
    } else {
      world_.frames(1);
    }
  }

  // The design x of every card, in level order.
  std::vector<float> cardXs() const {
    std::vector<float> xs;
    for (const auto* card : screen_->level_cards) xs.push_back(designX(card));
    return xs;
  }

  testing_world::TestWorld world_;
  Level_Screen* screen_ = nullptr;
};

}  // namespace levelselect_testing
