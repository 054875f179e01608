#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/layer.h"
#include "engine/touch.h"
#include "screens/level/level_catalogue.h"

namespace engine {
class Inspector;
class Node;
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace engine

// The level select screen: ten level cards, two to a page on five pages turned by a next and
// a previous arrow, padlocks over the cards of locked levels and a home button back to the
// title. The arrows, the cards and the home button are plain sprites hit-tested here.
class Level_Screen : public engine::Layer {
 public:
  static constexpr int kLevels = screens::kLevelCount;
  static constexpr int kLastPage = (kLevels + 1) / 2 - 1;  // two cards to a page

  // A set-up layer, or null when the engine's layer set-up fails.
  static std::unique_ptr<Level_Screen> create();
  // A new scene holding a fresh layer: always opens on page 0.
  static std::unique_ptr<engine::Scene> scene();

  ~Level_Screen() override;

  bool init() override;
  void touchesBegan(const std::vector<engine::Touch>& touches) override;
  void touchesMoved(const std::vector<engine::Touch>& touches) override;
  void touchesEnded(const std::vector<engine::Touch>& touches) override;

  std::string className() const override { return "Level_Screen"; }
  void describe(engine::Inspector& inspector) const override;

  // Hides the padlocks of unlocked levels; runs every 0.1 s. Never shows one again.
  void hidelock();
  // Leaves for the title screen.
  void home();

  // The screen's fields; node fields point at children that the layer owns.
  engine::Point touch_point;
  engine::Size win_size;
  float scaleX = 0;
  float scaleY = 0;
  engine::Sprite* bg_sprite = nullptr;
  engine::Sprite* title_sprite = nullptr;
  std::array<engine::Sprite*, kLevels> level_cards{};  // level n at n - 1
  std::array<engine::Sprite*, kLevels - 1> locks{};    // level n at n - 2, levels 2 to 10
  engine::Sprite* next_arrow = nullptr;
  engine::Sprite* prev_arrow = nullptr;
  engine::Sprite* home_btn = nullptr;
  engine::ParticleSystem* bg_particles = nullptr;
  int page = 0;  // page p shows levels 2p + 1 and 2p + 2

 private:
  void turn_forward();
  void turn_back();
  void open_level(int level);
  // Starts the linear 0.5 s moves of a level's card and padlock to design x.
  void move_level(int level, float x);
  void store_touch(const std::vector<engine::Touch>& touches);
  // Replaces the running scene by `next`; stays when `next` is null.
  void leave_for(std::unique_ptr<engine::Scene> next);

  // Set once this screen has asked to be replaced: later hits of the same tap stay put.
  bool leaving_ = false;
};
