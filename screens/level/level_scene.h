#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/layer.h"
#include "engine/touch.h"
#include "screens/level/level_catalogue.h"
#include "screens/sound.h"

namespace engine {
class Inspector;
class Label;
class Menu;
class MenuItemImage;
class Node;
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace engine

// The behaviour shared by the ten hidden-object levels: a full-screen picture with ten hidden
// objects to be found strictly in order before a two-minute countdown runs out. A level is
// this class bound to one catalogue row; Level_1 ... Level_10 only make the binding.
//
// The member functions live in one file per concern: set-up and touches (level_scene.cpp),
// score and clock (level_score.cpp), hints (level_hint.cpp), the marker that finds and hints
// send flying (level_marker.cpp), the pause overlay and the sound switch (level_pause.cpp),
// the level-end overlays and navigation (level_end.cpp). The fields are listed as data, for
// dumps and node names, in level_fields.cpp.
class LevelScene : public engine::Layer {
 public:
  static constexpr int kObjects = screens::kObjectsPerLevel;
  static constexpr int kStars = 3;
  static constexpr int kStartSeconds = 120;
  // The score that ends the level in failure, tested for equality after every tap.
  static constexpr int kFailScore = -25;
  static constexpr int kAwardPoints = 10;
  static constexpr int kPenaltyPoints = 5;
  // Ten finds without a miss.
  static constexpr int kMaxScore = kObjects * kAwardPoints;
  // Finds and hints swell their nodes to this many times the mean scale.
  static constexpr float kSwellFactor = 1.3f;
  static constexpr screens::SoundSwitchImages kSoundImages{"level_sound_btn.png",
                                                           "level_sound_off_btn.png"};

  explicit LevelScene(const screens::LevelSpec& spec);
  ~LevelScene() override;

  const screens::LevelSpec& spec() const { return spec_; }

  // Set-up: builds the level and starts the tick. False only when the engine's own layer
  // set-up fails.
  bool init() override;
  void touchesBegan(const std::vector<engine::Touch>& touches) override;
  void touchesMoved(const std::vector<engine::Touch>& touches) override;
  void touchesEnded(const std::vector<engine::Touch>& touches) override;
  void describe(engine::Inspector& inspector) const override;

  // Score and clock.
  void timer();
  void scoremethod();
  void minusscore();
  // Hints.
  void get_hint();
  void show_hint();
  // Pause overlay and sound.
  void pause_play();
  void sound_lvl();
  // Level end and navigation.
  void level_complete();
  void gameover();
  void home();
  void restart();

  // True once either level-end overlay has been built; nothing brings the level back to play
  // after that.
  bool levelEnded() const { return level_ended_; }
  // The index of the object to be found now (the lowest one not yet found), or -1 once all
  // ten are found.
  int target_index() const;

  // The fields; node fields point at children that the layer owns.
  int time_left = 0;
  int time_sec = 0;
  int time_min = 0;
  int score = 0;
  int found_count = 0;
  int bar_tapped = 0;
  engine::Point touch_point;
  engine::Size win_size;
  float scaleX = 0;
  float scaleY = 0;

  engine::Sprite* bg_sprite = nullptr;
  engine::Sprite* bar_frame = nullptr;
  engine::Sprite* hint_btn = nullptr;
  engine::Sprite* pause_btn = nullptr;
  engine::Sprite* sound_btn = nullptr;
  std::array<engine::Sprite*, kObjects> bar_objects{};
  std::array<engine::Sprite*, kObjects> hidden_objects{};
  engine::Label* timer_label = nullptr;
  engine::Label* score_label = nullptr;
  engine::Label* plus_label = nullptr;
  engine::Label* minus_label = nullptr;
  engine::ParticleSystem* find_burst = nullptr;
  engine::ParticleSystem* find_trail = nullptr;
  engine::ParticleSystem* hint_marker = nullptr;

  engine::Sprite* pause_shade = nullptr;
  engine::Sprite* pause_frame = nullptr;
  engine::MenuItemImage* pause_home_item = nullptr;
  engine::Menu* pause_home_menu = nullptr;
  engine::MenuItemImage* pause_restart_item = nullptr;
  engine::Menu* pause_restart_menu = nullptr;
  engine::MenuItemImage* pause_play_item = nullptr;
  engine::Menu* pause_play_menu = nullptr;

  engine::Sprite* lc_shade = nullptr;
  engine::Sprite* lc_frame = nullptr;
  engine::Label* best_score_label = nullptr;
  std::array<engine::Sprite*, kStars> filled_stars{};
  std::array<engine::Sprite*, kStars> star_outlines{};
  engine::MenuItemImage* lc_home_item = nullptr;
  engine::Menu* lc_home_menu = nullptr;
  engine::MenuItemImage* lc_restart_item = nullptr;
  engine::Menu* lc_restart_menu = nullptr;
  engine::MenuItemImage* lc_next_item = nullptr;
  engine::Menu* lc_next_menu = nullptr;

  engine::Sprite* go_shade = nullptr;
  engine::Sprite* go_frame = nullptr;
  engine::MenuItemImage* go_home_item = nullptr;
  engine::Menu* go_home_menu = nullptr;
  engine::MenuItemImage* go_restart_item = nullptr;
  engine::Menu* go_restart_menu = nullptr;

  std::array<int, kObjects> found{};
  std::array<int, kObjects> active{};

 protected:
  // The next level's button action; empty in a level without a following level.
  virtual std::function<void()> nextLevelAction() { return {}; }
  // Replaces the running scene through the fade, once: later requests from the same level
  // (a second finger on another button in the same frame) are ignored.
  void leave_for(const std::function<std::unique_ptr<engine::Scene>()>& make_next);

 private:
  // Press feedback of the bar's buttons: the hint button swells, the sound and pause buttons
  // dip.
  static constexpr float kPressSwell = 1.1f;
  static constexpr float kPressDip = 0.9f;

  void request_ad();

  // Tap handling.
  void store_touch(const std::vector<engine::Touch>& touches);
  void open_pause_overlay();
  void find_object(int k);
  void check_level_end();
  // 1.3 times the mean scale, computed as (scaleX + scaleY) × 1.3 × 0.5.
  float swell_scale() const;
  // A marker particle effect into `field`: it swells on `from`, flies to `to` in one second
  // and shrinks away there.
  void launch_marker(engine::ParticleSystem*& field, engine::Point from, engine::Point to);

  // Score helpers: a floating label into `field` that rises from the tap and turns
  // transparent.
  void float_label(engine::Label*& field, const char* text, engine::Color3B color);

  // Level-end helpers.
  // A play has one end, fixed by the first of its triggers (the tenth find, the score
  // reaching -25, the clock reaching 00:00); a later trigger changes neither the end nor the
  // moment its overlay opens.
  enum class End { None, Complete, GameOver };
  // Fixes the play's end as `end` unless another one is fixed already; true when `end` is
  // the play's end.
  bool settle_end(End end);
  void end_play();
  void award_stars();
  // What a completion records, each value written and flushed: a bonus hint (levels 2 to 9),
  // the next level unlocked (levels 1 to 9) and the best score, which is returned.
  void grant_bonus_hint();
  void unlock_next_level();
  int keep_best_score();
  // A play left in the half second before its level-complete overlay (the overlay never
  // opens in a scene being left): the records the overlay would have made, from the score
  // as it stands.
  void record_completion_on_leaving();

  const screens::LevelSpec& spec_;
  End end_ = End::None;
  bool level_ended_ = false;
  bool leaving_ = false;
  bool completion_recorded_ = false;
};
