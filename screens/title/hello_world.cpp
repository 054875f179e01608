#include "screens/title/hello_world.h"

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/easing.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "screens/design_space.h"
#include "screens/effects.h"
#include "screens/levelselect/level_screen.h"
#include "screens/progress.h"
#include "screens/screen_setup.h"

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
constexpr float kMusicVolume = 0.5f;

constexpr const char* kSoundOnImage = "main_sound_btn.png";
constexpr const char* kSoundOffImage = "main_sound_off_btn.png";
constexpr const char* kClick = "Button.mp3";

void click() {
  screens::playEffect(kClick);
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

  // Adds a sprite at a design point, named after the field that keeps it.
  auto sprite = [&](const char* file, float x, float y, const char* name) {
    engine::Sprite* s = addChild(engine::Sprite::create(file));
    space.place(s, x, y);
    s->setName(name);
    return s;
  };

  bg_sprite = sprite("main_screen_bg.png", 512, 384, "bg_sprite");
  art_m = sprite("mainscreen_m.png", 367.219757f, 409.859406f, "art_m");
  art_ho = sprite("mainscreen_ho.png", kArtHoStart.x, kArtHoStart.y, "art_ho");

  bg_particles = addChild(engine::ParticleSystem::create("bg_particle.plist"));
  space.place(bg_particles, 512, 800);
  bg_particles->setName("bg_particles");

  char_sprite = sprite("main_char.png", 781.618774f, 257.134888f, "char_sprite");
  sound_btn = sprite(kSoundOnImage, kSoundStart.x, kSoundStart.y, "sound_btn");

  auto item = engine::MenuItemImage::create("main_play.png", "main_play.png", [this] { play(); });
  item->setScale(scaleX, scaleY);
  item->setName("play_item");
  play_item = item.get();
  play_menu = addChild(engine::Menu::create(std::move(item)));
  play_menu->setPosition(space.point(kPlayStart.x, kPlayStart.y));
  play_menu->setName("play_menu");

  // The pulse starts at the button's own scale, so its first second shows no change.
  play_item->runAction(engine::repeatForever(
      engine::sequence(engine::scaleTo(kPulseSeconds, scaleX, scaleY),
                       engine::scaleTo(kPulseSeconds, kPulseDip * scaleX, kPulseDip * scaleY))));

  apply_sound_state();

  scheduleOnce(&HelloWorld::load_txt2, 0.3);
  scheduleOnce(&HelloWorld::load_btn, 1.0);
  return true;
}

void HelloWorld::apply_sound_state() {
  if (MUSIC == 1) {
    engine::audio().setBackgroundMusicVolume(kMusicVolume);
    sound_btn->setTexture(kSoundOnImage);
  } else {
    engine::audio().setBackgroundMusicVolume(0);
    sound_btn->setTexture(kSoundOffImage);
  }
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
  if (MUSIC == 1) {
    engine::audio().setBackgroundMusicVolume(0);
    sound_btn->setTexture(kSoundOffImage);
    MUSIC = 0;
  } else {
    engine::audio().setBackgroundMusicVolume(kMusicVolume);
    sound_btn->setTexture(kSoundOnImage);
    MUSIC = 1;
  }
}

void HelloWorld::play() {
  click();
  screens::DesignSpace{scaleX, scaleY}.pressFeedback(play_item, kPressDip);
  engine::director().replaceScene(Level_Screen::scene());
}

void HelloWorld::describe(engine::Inspector& inspector) const {
  inspector.field("touch_point.x", static_cast<double>(touch_point.x));
  inspector.field("touch_point.y", static_cast<double>(touch_point.y));
  inspector.field("win_size.width", static_cast<double>(win_size.width));
  inspector.field("win_size.height", static_cast<double>(win_size.height));
  inspector.field("scaleX", static_cast<double>(scaleX));
  inspector.field("scaleY", static_cast<double>(scaleY));
  inspector.node("bg_sprite", bg_sprite);
  inspector.node("art_m", art_m);
  inspector.node("art_ho", art_ho);
  inspector.node("sound_btn", sound_btn);
  inspector.node("char_sprite", char_sprite);
  inspector.node("play_item", play_item);
  inspector.node("play_menu", play_menu);
  inspector.node("bg_particles", bg_particles);
}
