#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/layer.h"
#include "engine/touch.h"

namespace engine {
class Inspector;
class Menu;
class MenuItemImage;
class Node;
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace engine

// The title screen: background, two art pictures, a particle effect, the character, the
// pulsing play button that opens the level select screen and the sound switch. One picture
// and the play button drop in from above, the sound switch slides in from the left.
class HelloWorld : public engine::Layer {
 public:
  // A set-up layer, or null when the engine's layer set-up fails.
  static std::unique_ptr<HelloWorld> create();
  // A new scene holding a fresh layer.
  static std::unique_ptr<engine::Scene> scene();

  ~HelloWorld() override;

  bool init() override;
  void touchesBegan(const std::vector<engine::Touch>& touches) override;
  void touchesMoved(const std::vector<engine::Touch>& touches) override;
  void touchesEnded(const std::vector<engine::Touch>& touches) override;

  std::string className() const override { return "HelloWorld"; }
  void describe(engine::Inspector& inspector) const override;

  // The entrance of the dropping picture and the sliding sound switch (0.3 s after set-up).
  void load_txt2();
  // The entrance of the play button (1.0 s after set-up).
  void load_btn();
  // The play button's action: leaves for the level select screen.
  void play();
  // The sound switch: flips MUSIC, the music volume and the switch's image.
  void sound_method();

  // The screen's fields; node fields point at children that the layer owns.
  engine::Point touch_point;
  engine::Size win_size;
  float scaleX = 0;
  float scaleY = 0;
  engine::Sprite* bg_sprite = nullptr;
  engine::Sprite* art_m = nullptr;
  engine::Sprite* art_ho = nullptr;
  engine::Sprite* sound_btn = nullptr;
  engine::Sprite* char_sprite = nullptr;
  engine::MenuItemImage* play_item = nullptr;
  engine::Menu* play_menu = nullptr;
  engine::ParticleSystem* bg_particles = nullptr;

 private:
  void store_touch(const std::vector<engine::Touch>& touches);
};
