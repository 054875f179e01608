#include "screens/levelselect/level_screen.h"

#include <cstdio>

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/design_space.h"
#include "screens/effects.h"
#include "screens/level/levels.h"
#include "screens/pack_manifest.h"
#include "screens/progress.h"
#include "screens/screen_setup.h"
#include "screens/title/hello_world.h"

namespace {

// Card geometry in design units: two slots per page, parking places on either side.
constexpr float kLeftSlot = 280;
constexpr float kRightSlot = 750;
constexpr float kPassed = -1024;
constexpr float kAhead = 2024;
constexpr float kCardY = 320;
constexpr float kLockY = 300;
constexpr double kMoveSeconds = 0.5;

constexpr std::uint8_t kDimmed = 100;
constexpr std::uint8_t kLitPrev = 250;
constexpr std::uint8_t kLitNext = 255;

constexpr float kDip = 0.9f;
constexpr float kSwell = 1.2f;

bool hits(const engine::Node* node, engine::Point p) {
  return node->boundingBox().containsPoint(p);
}

}  // namespace

std::unique_ptr<Level_Screen> Level_Screen::create() {
  return screens::createLayer<Level_Screen>();
}

std::unique_ptr<engine::Scene> Level_Screen::scene() {
  return screens::sceneWith<Level_Screen>("Level_Screen");
}

Level_Screen::~Level_Screen() = default;

bool Level_Screen::init() {
  if (!engine::Layer::init()) return false;
  page = 0;
  setTouchEnabled(true);

  const screens::DesignSpace space = screens::readWindow(win_size);
  scaleX = space.scaleX;
  scaleY = space.scaleY;

  // Adds a sprite at a design point, named after the field that keeps it.
  auto sprite = [&](const char* file, float x, float y, std::string name) {
    engine::Sprite* s = addChild(engine::Sprite::create(file));
    space.place(s, x, y);
    s->setName(std::move(name));
    return s;
  };

  bg_sprite = sprite("level_screen_bg.png", 512, 384, "bg_sprite");

  bg_particles = addChild(engine::ParticleSystem::create("bg_particle.plist"));
  space.place(bg_particles, 512, 800);
  bg_particles->setName("bg_particles");

  title_sprite = sprite("level_screen_text.png", 512, 590, "title_sprite");

  // Page 0 shows levels 1 and 2; the others wait off screen to the right.
  for (int i = 0; i < kLevels; ++i) {
    const std::string file = screens::levelCardImageName(i + 1);
    const float x = i == 0 ? kLeftSlot : i == 1 ? kRightSlot : kAhead;
    level_cards[i] = sprite(file.c_str(), x, kCardY, screens::indexedName("level_cards", i));
  }

  next_arrow = sprite("level_screen_next.png", 950, 70, "next_arrow");
  prev_arrow = sprite("level_screen_prev.png", 70, 70, "prev_arrow");
  prev_arrow->setOpacity(kDimmed);

  for (int i = 0; i < kLevels - 1; ++i) {
    locks[i] =
        sprite("lock.png", i == 0 ? kRightSlot : kAhead, kLockY, screens::indexedName("locks", i));
  }

  home_btn = sprite("level_screen_home.png", 512, 70, "home_btn");

  schedule(&Level_Screen::hidelock, 0.1);
  return true;
}

void Level_Screen::hidelock() {
  for (int level = 2; level <= kLevels; ++level) {
    if (progress::isLevelOpen(level)) locks[level - 2]->setVisible(false);
  }
}

void Level_Screen::store_touch(const std::vector<engine::Touch>& touches) {
  if (!touches.empty()) touch_point = touches[0].location;
}

void Level_Screen::touchesBegan(const std::vector<engine::Touch>& touches) {
  if (touches.empty()) return;
  store_touch(touches);
  const engine::Point p = touch_point;
  // Every test is made, even after an earlier one matched.
  if (hits(home_btn, p)) home();
  if (hits(next_arrow, p)) turn_forward();
  if (hits(prev_arrow, p)) turn_back();
  for (int level = 1; level <= kLevels; ++level) {
    if (hits(level_cards[level - 1], p) && progress::isLevelOpen(level)) open_level(level);
  }
}

void Level_Screen::touchesMoved(const std::vector<engine::Touch>& touches) {
  store_touch(touches);
}

void Level_Screen::touchesEnded(const std::vector<engine::Touch>& touches) {
  store_touch(touches);
  engine::log("X==>%f,Y==%f", touch_point.x, touch_point.y);
}

void Level_Screen::move_level(int level, float x) {
  level_cards[level - 1]->runAction(engine::moveTo(kMoveSeconds, {x * scaleX, kCardY * scaleY}));
  if (level >= 2) {
    locks[level - 2]->runAction(engine::moveTo(kMoveSeconds, {x * scaleX, kLockY * scaleY}));
  }
}

void Level_Screen::turn_forward() {
  if (next_arrow->opacity() > kDimmed) screens::playEffect("Button.mp3");
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(next_arrow, kDip);
  prev_arrow->setOpacity(kLitPrev);
  const int p = ++page;
  if (p > kLastPage) {
    page = kLastPage;
    return;
  }
  move_level(2 * p - 1, kPassed);
  move_level(2 * p, kPassed);
  move_level(2 * p + 1, kLeftSlot);
  move_level(2 * p + 2, kRightSlot);
  if (p == kLastPage) next_arrow->setOpacity(kDimmed);
}

void Level_Screen::turn_back() {
  if (prev_arrow->opacity() > kDimmed) screens::playEffect("Button.mp3");
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(prev_arrow, kDip);
  const int p = --page;
  if (p < 0) {
    page = 0;
    return;
  }
  move_level(2 * p + 3, kAhead);
  move_level(2 * p + 4, kAhead);
  move_level(2 * p + 1, kLeftSlot);
  move_level(2 * p + 2, kRightSlot);
  if (p == 0) prev_arrow->setOpacity(kDimmed);
  if (p == kLastPage - 1) next_arrow->setOpacity(kLitNext);
}

void Level_Screen::open_level(int level) {
  if (leaving_) return;
  screens::playEffect("Scroll.mp3");
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(level_cards[level - 1], kDip);
  leave_for(screens::levelScene(level));
}

void Level_Screen::home() {
  if (leaving_) return;
  screens::playEffect("Button.mp3");
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(home_btn, kSwell);
  leave_for(HelloWorld::scene());
}

void Level_Screen::leave_for(std::unique_ptr<engine::Scene> next) {
  if (!next) {
    engine::log("Level_Screen: the next screen could not be set up; staying");
    return;
  }
  // One tap can cover two buttons that leave the screen. The first replacement moves this
  // screen out; a second would end that fade at once and destroy this layer while it is
  // still handling the tap, so only the first is taken.
  leaving_ = true;
  engine::director().replaceScene(std::move(next));
}

void Level_Screen::describe(engine::Inspector& inspector) const {
  inspector.field("touch_point.x", static_cast<double>(touch_point.x));
  inspector.field("touch_point.y", static_cast<double>(touch_point.y));
  inspector.field("win_size.width", static_cast<double>(win_size.width));
  inspector.field("win_size.height", static_cast<double>(win_size.height));
  inspector.field("scaleX", static_cast<double>(scaleX));
  inspector.field("scaleY", static_cast<double>(scaleY));
  inspector.field("page", page);
  inspector.node("bg_sprite", bg_sprite);
  inspector.node("bg_particles", bg_particles);
  inspector.node("title_sprite", title_sprite);
  for (int i = 0; i < kLevels; ++i)
    inspector.node(screens::indexedName("level_cards", i).c_str(), level_cards[i]);
  inspector.node("next_arrow", next_arrow);
  inspector.node("prev_arrow", prev_arrow);
  for (int i = 0; i < kLevels - 1; ++i)
    inspector.node(screens::indexedName("locks", i).c_str(), locks[i]);
  inspector.node("home_btn", home_btn);
}
