#include "screens/level/level_scene.h"

#include "engine/actions.h"
#include "engine/application.h"
#include "engine/easing.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "screens/asset_names.h"
#include "screens/design_space.h"
#include "screens/level/ad_settings.h"
#include "screens/level/level_fields.h"
#include "screens/level/level_texts.h"
#include "screens/progress.h"
#include "screens/screen_setup.h"
#include "screens/sound.h"

namespace {

constexpr screens::LabelStyle kHudNumbers{screens::kHudFont, screens::kHudFontSize, {255, 255, 0}};
// All ten icons share one place in the bar; only the target's is shown.
constexpr engine::Point kBarSlot{515, 60};

// A found object's icon swells and shrinks away.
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

  screens::ScreenBuilder<LevelScene> build = screens::levelBuilder(*this);
  const std::string clock = screens::clockText(kStartSeconds / 60, kStartSeconds % 60);
  const std::string no_score = screens::scoreText(0);
  const screens::LayoutRow<LevelScene> hud[] = {
      screens::sprite(&LevelScene::bg_sprite, spec_.bg_image, {512, 384}),
      screens::sprite(&LevelScene::bar_frame, "obj_frame.png", {512, 75}),
      screens::sprite(&LevelScene::hint_btn, "hint_btn.png", {111, 44}),
      screens::sprite(&LevelScene::sound_btn, kSoundImages.on, {896, 38}),
      screens::sprite(&LevelScene::pause_btn, "pause_btn.png", {973, 38}),
      screens::label(&LevelScene::timer_label, clock.c_str(), kHudNumbers, {744, 35}),
      screens::label(&LevelScene::score_label, no_score.c_str(), kHudNumbers, {285, 35}),
  };
  build.build(hud);
  for (int k = 0; k < kObjects; ++k) {
    build.sprite(bar_objects[k], screens::barImageName(spec_, k + 1), kBarSlot);
    if (k > 0) bar_objects[k]->setVisible(false);
  }
  for (int k = 0; k < kObjects; ++k) {
    build.sprite(hidden_objects[k], screens::hiddenImageName(spec_, k + 1),
                 spec_.hidden_positions[k]);
  }
  if (spec_.last_object_opacity != 255) {
    hidden_objects[kObjects - 1]->setOpacity(static_cast<std::uint8_t>(spec_.last_object_opacity));
  }

  screens::showSoundState(sound_btn, kSoundImages);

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
    space.pressFeedback(hint_btn, kPressSwell);
    get_hint();
  }
  if (hits(sound_btn, p)) {
    screens::playEffect(screens::kButtonClick);
    space.pressFeedback(sound_btn, kPressDip);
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

  screens::levelBuilder(*this)
      .add(find_burst, engine::ParticleSystem::create("small_obj.plist"))
      ->setPosition(bar_objects[k]->position());
  launch_marker(find_trail, hidden_objects[k]->position(), bar_objects[k]->position());

  hidden_objects[k]->setScale(0.0f);
  bar_objects[k]->runAction(
      engine::sequence(engine::easeBounce(engine::scaleTo(kIconSwellSeconds, swell_scale())),
                       engine::scaleTo(kIconShrinkSeconds, 0.0f)));

  scoremethod();

  found_count += 1;
  found[k] = 1;
  if (k < kObjects - 1) {
    active[k + 1] = 1;
    bar_objects[k + 1]->setVisible(true);
  }
}

int LevelScene::target_index() const {
  for (int k = 0; k < kObjects; ++k) {
    if (found[k] == 0) return k;
  }
  return -1;
}

void LevelScene::check_level_end() {
  // Only the first trigger schedules an end. One tap cannot both find the tenth object and
  // leave the score at -25 as the first trigger (from above, the score reaches -25 by a miss),
  // so the order of the two tests decides nothing.
  if (found_count == kObjects && settle_end(End::Complete)) {
    scheduleOnce(&LevelScene::level_complete, kEndDelaySeconds);
  } else if (score == kFailScore && settle_end(End::GameOver)) {
    scheduleOnce(&LevelScene::gameover, kEndDelaySeconds);
  }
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
  screens::describeFields(*this, screens::levelFields(), inspector);
}
