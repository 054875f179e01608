#include "screens/title/hello_world.h"

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/asset_names.h"
#include "screens/design_space.h"
#include "screens/levelselect/level_screen.h"
#include "screens/screen_builder.h"
#include "screens/screen_fields.h"
#include "screens/screen_setup.h"
#include "screens/sound.h"

namespace {

// The moving nodes' start and rest positions in design units: the picture and the play
// button start 1000 units higher, the sound switch 1100 units to the left.
constexpr engine::Point kArtHoStart{369.165283f, 1404.91449f};
constexpr engine::Point kArtHoRest{369.165283f, 404.91449f};
constexpr engine::Point kSoundStart{-1026.231789f, 74.416718f};
constexpr engine::Point kSoundRest{73.768211f, 74.416718f};
constexpr engine::Point kPlayStart{760.704224f, 1309.015839f};
constexpr engine::Point kPlayRest{760.704224f, 309.015839f};

constexpr double kEntranceSeconds = 1.0;
constexpr double kPulseSeconds = 1.0;
constexpr float kPulseDip = 0.9f;
constexpr float kPressDip = 0.9f;

constexpr screens::SoundSwitchImages kSoundImages{"main_sound_btn.png", "main_sound_off_btn.png"};

// The fields, in declaration order: what a dump shows and what the nodes are named.
constexpr screens::Field<HelloWorld> kFields[] = {
    SCREEN_FIELD(HelloWorld, touch_point), SCREEN_FIELD(HelloWorld, win_size),
    SCREEN_FIELD(HelloWorld, scaleX),      SCREEN_FIELD(HelloWorld, scaleY),
    SCREEN_FIELD(HelloWorld, bg_sprite),   SCREEN_FIELD(HelloWorld, art_m),
    SCREEN_FIELD(HelloWorld, art_ho),      SCREEN_FIELD(HelloWorld, sound_btn),
    SCREEN_FIELD(HelloWorld, char_sprite), SCREEN_FIELD(HelloWorld, play_item),
    SCREEN_FIELD(HelloWorld, play_menu),   SCREEN_FIELD(HelloWorld, bg_particles),
};

// The layout, in the order the nodes are added, each at its start position.
const screens::LayoutRow<HelloWorld> kLayout[] = {
    screens::sprite(&HelloWorld::bg_sprite, "main_screen_bg.png", {512, 384}),
    screens::sprite(&HelloWorld::art_m, "mainscreen_m.png", {367.219757f, 409.859406f}),
    screens::sprite(&HelloWorld::art_ho, "mainscreen_ho.png", kArtHoStart),
    screens::particles(&HelloWorld::bg_particles, screens::kBackgroundParticles, {512, 800}),
    screens::sprite(&HelloWorld::char_sprite, "main_char.png", {781.618774f, 257.134888f}),
    screens::sprite(&HelloWorld::sound_btn, kSoundImages.on, kSoundStart),
    screens::button(&HelloWorld::play_item, &HelloWorld::play_menu, "main_play.png", kPlayStart,
                    &HelloWorld::play),
};

void click() {
  screens::playEffect(screens::kButtonClick);
}

// A move-to over the entrance time with the back in-out ease.
std::unique_ptr<engine::FiniteAction> entrance(engine::Point to) {
  return engine::easeBackInOut(engine::moveTo(kEntranceSeconds, to));
}

}  // namespace

std::unique_ptr<HelloWorld> HelloWorld::create() {
  return screens::createLayer<HelloWorld>();
}

std::unique_ptr<engine::Scene> HelloWorld::scene() {
  return screens::sceneWith<HelloWorld>("HelloWorld");
}

HelloWorld::~HelloWorld() = default;

bool HelloWorld::init() {
  if (!engine::Layer::init()) return false;
  setTouchEnabled(true);

  const screens::DesignSpace space = screens::readWindow(win_size);
  scaleX = space.scaleX;
  scaleY = space.scaleY;

  screens::ScreenBuilder<HelloWorld>(*this, kFields, space).build(kLayout);

  // The pulse starts at the button's own scale, so its first second shows no change.
  play_item->runAction(engine::repeatForever(
      engine::sequence(engine::scaleTo(kPulseSeconds, scaleX, scaleY),
                       engine::scaleTo(kPulseSeconds, kPulseDip * scaleX, kPulseDip * scaleY))));

  screens::showSoundState(sound_btn, kSoundImages);

  scheduleOnce(&HelloWorld::load_txt2, 0.3);
  scheduleOnce(&HelloWorld::load_btn, 1.0);
  return true;
}

void HelloWorld::load_txt2() {
  art_ho->runAction(entrance({kArtHoRest.x * scaleX, kArtHoRest.y * scaleY}));
  sound_btn->runAction(entrance({kSoundRest.x * scaleX, kSoundRest.y * scaleY}));
}

void HelloWorld::load_btn() {
  play_menu->runAction(entrance({kPlayRest.x * scaleX, kPlayRest.y * scaleY}));
}

void HelloWorld::store_touch(const std::vector<engine::Touch>& touches) {
  if (!touches.empty()) touch_point = touches[0].location;
}

void HelloWorld::touchesBegan(const std::vector<engine::Touch>& touches) {
  if (touches.empty()) return;
  store_touch(touches);
  if (sound_btn->boundingBox().containsPoint(touch_point)) {
    // The click is tested before the switch flips: heard when switching off, not on.
    click();
    sound_method();
  }
}

void HelloWorld::touchesMoved(const std::vector<engine::Touch>& touches) {
  store_touch(touches);
}

void HelloWorld::touchesEnded(const std::vector<engine::Touch>& touches) {
  store_touch(touches);
  engine::log("X==>%f,Y==%f", touch_point.x, touch_point.y);
}

void HelloWorld::sound_method() {
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(sound_btn, kPressDip);
  // The music track keeps playing either way; only its volume changes.
  screens::flipSound(sound_btn, kSoundImages);
}

void HelloWorld::play() {
  click();
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(play_item, kPressDip);
  engine::director().replaceScene(Level_Screen::scene());
}

void HelloWorld::describe(engine::Inspector& inspector) const {
  screens::describeFields<HelloWorld>(*this, kFields, inspector);
}
