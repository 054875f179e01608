/*
 * Shows the level cards two at a time and turns taps into page turns or a change of screen. Set-up
 * builds the nodes in drawing order, parks the cards of later pages off screen and starts a poll
 * that hides the padlocks of open levels. A tap is stored as a point and tested against the boxes
 * of the buttons and cards. A page turn changes `page` and slides four cards, while home and open
 * cards go through leave_for, which lets one departure through. Touches and the poll use node
 * pointers that init fills, so init has to succeed first.
 */
#include "screens/levelselect/level_screen.h"

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/asset_names.h"
#include "screens/design_space.h"
#include "screens/level/levels.h"
#include "screens/pack_manifest.h"
#include "screens/progress.h"
#include "screens/screen_builder.h"
#include "screens/screen_fields.h"
#include "screens/screen_setup.h"
#include "screens/sound.h"
#include "screens/title/hello_world.h"

namespace {

// Card geometry in design units: two slots per page, parking places on either side.
constexpr float kLeftSlot = 280;
constexpr float kRightSlot = 750;
// Both parking places keep a card clear of the 1024-wide design space: one 470 wide ends at -789
// on the left and starts at 1789 on the right.
constexpr float kPassed = -1024;
constexpr float kAhead = 2024;
constexpr float kCardY = 320;
constexpr float kLockY = 300;
constexpr double kMoveSeconds = 0.5;

// Also marks an arrow with no page to turn to: the turn methods play the click only while the
// arrow's opacity is above this value.
constexpr std::uint8_t kDimmed = 100;
constexpr std::uint8_t kLitPrev = 250;
constexpr std::uint8_t kLitNext = 255;

constexpr float kDip = 0.9f;
constexpr float kSwell = 1.2f;

bool hits(const engine::Node* node, engine::Point p) {
  return node->boundingBox().containsPoint(p);
}

using Self = Level_Screen;

// The fields: what a dump shows, in this order, and what the nodes are named.
constexpr screens::Field<Self> kFields[] = {
    SCREEN_FIELD(Self, touch_point),  SCREEN_FIELD(Self, win_size),
    SCREEN_FIELD(Self, scaleX),       SCREEN_FIELD(Self, scaleY),
    SCREEN_FIELD(Self, page),         SCREEN_FIELD(Self, bg_sprite),
    SCREEN_FIELD(Self, bg_particles), SCREEN_FIELD(Self, title_sprite),
    SCREEN_FIELD(Self, level_cards),  SCREEN_FIELD(Self, next_arrow),
    SCREEN_FIELD(Self, prev_arrow),   SCREEN_FIELD(Self, locks),
    SCREEN_FIELD(Self, home_btn),
};

// The layout around the cards and padlocks, which set-up places page by page.
const screens::LayoutRow<Self> kBackground[] = {
    screens::sprite(&Self::bg_sprite, "level_screen_bg.png", {512, 384}),
    screens::particles(&Self::bg_particles, screens::kBackgroundParticles, {512, 800}),
    screens::sprite(&Self::title_sprite, "level_screen_text.png", {512, 590}),
};
// Kept apart from the background and home tables because the cards and padlocks are built between
// them, and later nodes draw on top.
const screens::LayoutRow<Self> kArrows[] = {
    screens::sprite(&Self::next_arrow, "level_screen_next.png", {950, 70}),
    screens::sprite(&Self::prev_arrow, "level_screen_prev.png", {70, 70}),
};
const screens::LayoutRow<Self> kHome[] = {
    screens::sprite(&Self::home_btn, "level_screen_home.png", {512, 70}),
};
constexpr const char* kLockImage = "lock.png";

// Page 0 shows levels 1 and 2; the others wait off screen to the right.
float startX(int level) {
  return level == 1 ? kLeftSlot : level == 2 ? kRightSlot : kAhead;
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

  screens::ScreenBuilder<Self> build(*this, kFields, space);
  build.build(kBackground);
  for (int level = 1; level <= kLevels; ++level) {
    build.sprite(level_cards[level - 1], screens::levelCardImageName(level),
                 {startX(level), kCardY});
  }
  build.build(kArrows);
  prev_arrow->setOpacity(kDimmed);
  for (int level = 2; level <= kLevels; ++level) {
    build.sprite(locks[level - 2], kLockImage, {startX(level), kLockY});
  }
  build.build(kHome);

  // Set-up leaves the padlocks visible, so levels that are already open lose theirs through this
  // poll.
  schedule(&Level_Screen::hidelock, 0.1);
  return true;
}

void Level_Screen::hidelock() {
  for (int level = 2; level <= kLevels; ++level) {
    if (progress::isLevelOpen(level)) locks[level - 2]->setVisible(false);
  }
}

void Level_Screen::store_touch(const std::vector<engine::Touch>& touches) {
  // Follows the first touch alone; an empty list keeps the previous point.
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
    // A tap on a locked card does nothing.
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
  // The builder scales start positions itself, but here the target goes straight to moveTo, so the
  // design point is scaled by hand: x 750 at scaleX 2 becomes 1500.
  level_cards[level - 1]->runAction(engine::moveTo(kMoveSeconds, {x * scaleX, kCardY * scaleY}));
  if (level >= 2) {
    locks[level - 2]->runAction(engine::moveTo(kMoveSeconds, {x * scaleX, kLockY * scaleY}));
  }
}

void Level_Screen::turn_forward() {
  if (next_arrow->opacity() > kDimmed) screens::playEffect(screens::kButtonClick);
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(next_arrow, kDip);
  prev_arrow->setOpacity(kLitPrev);
  // From page 0, p becomes 1: levels 1 and 2 slide out to the left while 3 and 4 take the slots.
  // On page 4, p becomes 5, page is put back to 4 and no card moves, which also keeps the level
  // numbers within the arrays.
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
  if (prev_arrow->opacity() > kDimmed) screens::playEffect(screens::kButtonClick);
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(prev_arrow, kDip);
  // From page 4, p becomes 3: levels 9 and 10 return to the right, 7 and 8 take the slots, and the
  // next arrow lights up again. On page 0, p becomes -1 and page is restored.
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
  // Checked before the sound and the feedback, so a second hit of the same tap is silent and
  // builds no further scene.
  if (leaving_) return;
  screens::playEffect("Scroll.mp3");
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(level_cards[level - 1], kDip);
  leave_for(screens::levelScene(level));
}

void Level_Screen::home() {
  if (leaving_) return;
  screens::playEffect(screens::kButtonClick);
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(home_btn, kSwell);
  leave_for(HelloWorld::scene());
}

// Takes ownership of the scene and hands it to the director. On null the leaving mark stays unset,
// so later taps can still leave.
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
  screens::describeFields<Self>(*this, kFields, inspector);
}
