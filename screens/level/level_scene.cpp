#include "screens/level/level_scene.h"

#include <cstdio>

#include "engine/actions.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/design_space.h"
#include "screens/effects.h"
#include "screens/level/ad_settings.h"
#include "screens/level/level_texts.h"
#include "screens/progress.h"
#include "screens/screen_setup.h"

namespace {

constexpr engine::Color3B kYellow{255, 255, 0};
constexpr float kBarX = 515;
constexpr float kBarY = 60;

// Press feedback factors: the hint button swells, the others dip.
constexpr float kSwell = 1.1f;
constexpr float kDip = 0.9f;

// The find animations: swell to 1.3 × the mean scale, spark flight and icon shrink times.
constexpr float kSwellFactor = 1.3f;
constexpr double kSparkSwellSeconds = 0.1;
constexpr double kSparkFlightSeconds = 1.0;
constexpr double kSparkShrinkSeconds = 0.1;
constexpr double kIconSwellSeconds = 0.2;
constexpr double kIconShrinkSeconds = 0.3;

// Both level ends open half a second after the tap that triggers them.
constexpr double kEndDelaySeconds = 0.5;

bool hits(const engine::Node* node, engine::Point p) {
  return node != nullptr && node->boundingBox().containsPoint(p);
}

}  // namespace

LevelScene::LevelScene(const screens::LevelSpec& spec) : spec_(spec) {}

LevelScene::~LevelScene() = default;

bool LevelScene::init() {
  if (!engine::Layer::init()) return false;

  time_left = kStartSeconds;
  score = 0;
  found_count = 0;
  bar_tapped = 0;
  found.fill(0);
  active.fill(0);
  active[0] = 1;

  setTouchEnabled(true);

  const screens::DesignSpace space = screens::readWindow(win_size);
  scaleX = space.scaleX;
  scaleY = space.scaleY;

  if (spec_.ad_request) request_ad();

  bg_sprite = add_sprite(spec_.bg_image, 512, 384, "bg_sprite");
  bar_frame = add_sprite("obj_frame.png", 512, 75, "bar_frame");
  hint_btn = add_sprite("hint_btn.png", 111, 44, "hint_btn");
  sound_btn = add_sprite("level_sound_btn.png", 896, 38, "sound_btn");
  pause_btn = add_sprite("pause_btn.png", 973, 38, "pause_btn");
  timer_label = add_label(screens::clockText(kStartSeconds / 60, kStartSeconds % 60),
                          screens::kHudFont, screens::kHudFontSize, 744, 35, "timer_label");
  timer_label->setColor(kYellow);
  score_label = add_label(screens::scoreText(0), screens::kHudFont, screens::kHudFontSize, 285, 35,
                          "score_label");
  score_label->setColor(kYellow);

  // All ten icons share one place in the bar; only the target's is shown.
  for (int k = 0; k < kObjects; ++k) {
    bar_objects[k] = add_sprite(screens::barImageName(spec_, k + 1), kBarX, kBarY,
                                screens::indexedName("bar_objects", k));
    if (k > 0) bar_objects[k]->setVisible(false);
  }
  for (int k = 0; k < kObjects; ++k) {
    const engine::Point at = spec_.hidden_positions[k];
    hidden_objects[k] = add_sprite(screens::hiddenImageName(spec_, k + 1), at.x, at.y,
                                   screens::indexedName("hidden_objects", k));
  }
  if (spec_.last_object_opacity != 255) {
    hidden_objects[kObjects - 1]->setOpacity(static_cast<std::uint8_t>(spec_.last_object_opacity));
  }

  if (MUSIC == 1) {
    engine::audio().setBackgroundMusicVolume(0.5f);
    sound_btn->setTexture("level_sound_btn.png");
  } else {
    engine::audio().setBackgroundMusicVolume(0.0f);
    sound_btn->setTexture("level_sound_off_btn.png");
  }

  schedule(&LevelScene::timer, 1.0);
  return true;
}

void LevelScene::request_ad() {
  std::string unit_id;
  if (!screens::readSetting(engine::config().asset_root, screens::kAdUnitIdKey, unit_id)) {
    return;
  }
  engine::Application* app = engine::Application::instance();
  if (app == nullptr) {
    engine::log("level: no running application to open the advertising unit");
    return;
  }
  app->openURL(unit_id);
}

engine::Sprite* LevelScene::add_sprite(const std::string& file, float x, float y,
                                       std::string name) {
  engine::Sprite* sprite = addChild(engine::Sprite::create(file));
  screens::DesignSpace{scaleX, scaleY}.place(sprite, x, y);
  sprite->setName(std::move(name));
  return sprite;
}

engine::Label* LevelScene::add_label(const std::string& text, const char* font, float size, float x,
                                     float y, std::string name) {
  engine::Label* label = addChild(engine::Label::create(text, font, size));
  screens::DesignSpace{scaleX, scaleY}.place(label, x, y);
  label->setName(std::move(name));
  return label;
}

engine::Menu* LevelScene::add_button(const char* image, float x, float y,
                                     std::function<void()> action, engine::MenuItemImage*& item,
                                     const char* name) {
  auto button = engine::MenuItemImage::create(image, image, std::move(action));
  button->setScale(scaleX, scaleY);
  button->setName(name);
  item = button.get();
  engine::Menu* menu = addChild(engine::Menu::create(std::move(button)));
  menu->setPosition(screens::DesignSpace{scaleX, scaleY}.point(x, y));
  std::string menu_name = name;
  const std::string suffix = "_item";
  if (menu_name.size() > suffix.size()) menu_name.resize(menu_name.size() - suffix.size());
  menu->setName(menu_name + "_menu");
  return menu;
}

void LevelScene::store_touch(const std::vector<engine::Touch>& touches) {
  if (touches.empty()) return;
  touch_point = convertToNodeSpace(touches[0].location);
}

void LevelScene::touchesBegan(const std::vector<engine::Touch>& touches) {
  if (touches.empty()) return;
  store_touch(touches);
  const engine::Point p = touch_point;
  const screens::DesignSpace space{scaleX, scaleY};

  // The four button tests are independent: one tap may pass several, and each passing test
  // still leaves the hidden objects to be tested.
  if (hits(hint_btn, p)) {
    space.pressFeedback(hint_btn, kSwell);
    get_hint();
  }
  if (hits(sound_btn, p)) {
    screens::playEffect("Button.mp3");
    space.pressFeedback(sound_btn, kDip);
    sound_lvl();
  }
  if (hits(bar_frame, p)) bar_tapped = 1;
  if (hits(pause_btn, p)) open_pause_overlay();

  // The first hidden object hit decides; found ones lie at scale 0 and cannot be hit.
  bool judged = false;
  for (int k = 0; k < kObjects && !judged; ++k) {
    if (!hits(hidden_objects[k], p)) continue;
    judged = true;
    if (active[k] == 1) {
      find_object(k);
    } else {
      minusscore();
    }
  }
  if (!judged) minusscore();

  check_level_end();
}

void LevelScene::find_object(int k) {
  screens::playEffect("Tap_correct.mp3");
  const float swell = (scaleX + scaleY) * kSwellFactor * 0.5f;

  find_burst = addChild(engine::ParticleSystem::create("small_obj.plist"));
  find_burst->setName("find_burst");
  find_burst->setPosition(bar_objects[k]->position());

  find_trail = addChild(engine::ParticleSystem::create("hint_position.plist"));
  find_trail->setName("find_trail");
  find_trail->setPosition(hidden_objects[k]->position());
  std::vector<std::unique_ptr<engine::FiniteAction>> flight;
  flight.push_back(engine::easeBounce(engine::scaleTo(kSparkSwellSeconds, swell)));
  flight.push_back(engine::moveTo(kSparkFlightSeconds, bar_objects[k]->position()));
  flight.push_back(engine::scaleTo(kSparkShrinkSeconds, 0.0f));
  find_trail->runAction(engine::sequence(std::move(flight)));

  hidden_objects[k]->setScale(0.0f);
  bar_objects[k]->runAction(
      engine::sequence(engine::easeBounce(engine::scaleTo(kIconSwellSeconds, swell)),
                       engine::scaleTo(kIconShrinkSeconds, 0.0f)));

  scoremethod();

  found_count += 1;
  found[k] = 1;
  if (k < kObjects - 1) {
    active[k + 1] = 1;
    bar_objects[k + 1]->setVisible(true);
  }
}

void LevelScene::check_level_end() {
  // A request for a run that is still pending neither adds a run nor moves the first one.
  if (found_count == kObjects) scheduleOnce(&LevelScene::level_complete, kEndDelaySeconds);
  if (score == kFailScore) scheduleOnce(&LevelScene::gameover, kEndDelaySeconds);
}

void LevelScene::touchesMoved(const std::vector<engine::Touch>& touches) {
  store_touch(touches);
}

void LevelScene::touchesEnded(const std::vector<engine::Touch>& touches) {
  if (touches.empty()) return;
  store_touch(touches);
  engine::log("X==>%f,Y==%f", touch_point.x, touch_point.y);
}

void LevelScene::describe(engine::Inspector& inspector) const {
  inspector.field("level_number", spec_.level_number);
  inspector.field("time_left", time_left);
  inspector.field("time_sec", time_sec);
  inspector.field("time_min", time_min);
  inspector.field("score", score);
  inspector.field("found_count", found_count);
  inspector.field("bar_tapped", bar_tapped);
  inspector.field("touch_point.x", static_cast<double>(touch_point.x));
  inspector.field("touch_point.y", static_cast<double>(touch_point.y));
  inspector.field("win_size.width", static_cast<double>(win_size.width));
  inspector.field("win_size.height", static_cast<double>(win_size.height));
  inspector.field("scaleX", static_cast<double>(scaleX));
  inspector.field("scaleY", static_cast<double>(scaleY));
  inspector.field("level_ended", level_ended_ ? 1 : 0);
  for (int k = 0; k < kObjects; ++k) {
    inspector.field(screens::indexedName("found", k).c_str(), found[k]);
    inspector.field(screens::indexedName("active", k).c_str(), active[k]);
  }

  inspector.node("bg_sprite", bg_sprite);
  inspector.node("bar_frame", bar_frame);
  inspector.node("hint_btn", hint_btn);
  inspector.node("pause_btn", pause_btn);
  inspector.node("sound_btn", sound_btn);
  for (int k = 0; k < kObjects; ++k) {
    inspector.node(screens::indexedName("bar_objects", k).c_str(), bar_objects[k]);
    inspector.node(screens::indexedName("hidden_objects", k).c_str(), hidden_objects[k]);
  }
  inspector.node("timer_label", timer_label);
  inspector.node("score_label", score_label);
  inspector.node("plus_label", plus_label);
  inspector.node("minus_label", minus_label);
  inspector.node("find_burst", find_burst);
  inspector.node("find_trail", find_trail);
  inspector.node("hint_marker", hint_marker);
  inspector.node("pause_shade", pause_shade);
  inspector.node("pause_frame", pause_frame);
  inspector.node("pause_home_item", pause_home_item);
  inspector.node("pause_home_menu", pause_home_menu);
  inspector.node("pause_restart_item", pause_restart_item);
  inspector.node("pause_restart_menu", pause_restart_menu);
  inspector.node("pause_play_item", pause_play_item);
  inspector.node("pause_play_menu", pause_play_menu);
  inspector.node("lc_shade", lc_shade);
  inspector.node("lc_frame", lc_frame);
  inspector.node("best_score_label", best_score_label);
  for (int i = 0; i < kStars; ++i) {
    inspector.node(screens::indexedName("filled_stars", i).c_str(), filled_stars[i]);
    inspector.node(screens::indexedName("star_outlines", i).c_str(), star_outlines[i]);
  }
  inspector.node("lc_home_item", lc_home_item);
  inspector.node("lc_home_menu", lc_home_menu);
  inspector.node("lc_restart_item", lc_restart_item);
  inspector.node("lc_restart_menu", lc_restart_menu);
  inspector.node("lc_next_item", lc_next_item);
  inspector.node("lc_next_menu", lc_next_menu);
  inspector.node("go_shade", go_shade);
  inspector.node("go_frame", go_frame);
  inspector.node("go_home_item", go_home_item);
  inspector.node("go_home_menu", go_home_menu);
  inspector.node("go_restart_item", go_restart_item);
  inspector.node("go_restart_menu", go_restart_menu);
}
