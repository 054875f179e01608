#pragma once

// Building a screen's nodes into its fields. A screen's layout is a table of rows, one per
// node, in the order the nodes are added (later ones draw on top): the field that keeps the
// node, what it is made from and the design point it starts at. The builder adds each node to
// the layer, places it at its design point scaled by the design factors, stores it in its
// field and names it after that field, as the screen's field table says.
//
//   const screens::LayoutRow<HelloWorld> kLayout[] = {
//       screens::sprite(&HelloWorld::bg_sprite, "main_screen_bg.png", {512, 384}),
//       screens::button(&HelloWorld::play_item, &HelloWorld::play_menu, "main_play.png",
//                       {760.704224f, 1309.015839f}, &HelloWorld::play),
//   };
//   screens::ScreenBuilder<HelloWorld>(*this, kFields, space).build(kLayout);

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "engine/geometry.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "screens/design_space.h"
#include "screens/screen_fields.h"

namespace screens {

// A text label's font, size and colour.
struct LabelStyle {
  const char* font;
  float size;
  engine::Color3B color;
};

template <class Screen>
struct SpriteRow {
  engine::Sprite* Screen::*field;
  const char* image;
  engine::Point at;
};

template <class Screen>
struct ParticlesRow {
  engine::ParticleSystem* Screen::*field;
  const char* file;
  engine::Point at;
};

template <class Screen>
struct LabelRow {
  engine::Label* Screen::*field;
  const char* text;
  LabelStyle style;
  engine::Point at;
};

// An image button (one image for its normal and pressed look) alone in its own menu: the button
// is scaled by the design factors, the menu placed at the design point and not scaled.
template <class Screen>
struct ButtonRow {
  engine::MenuItemImage* Screen::*item;
  engine::Menu* Screen::*menu;
  const char* image;
  engine::Point at;
  void (Screen::*action)();
};

template <class Screen>
using LayoutRow =
    std::variant<SpriteRow<Screen>, ParticlesRow<Screen>, LabelRow<Screen>, ButtonRow<Screen>>;

template <class Screen>
constexpr LayoutRow<Screen> sprite(engine::Sprite* Screen::*field, const char* image,
                                   engine::Point at) {
  return SpriteRow<Screen>{field, image, at};
}
template <class Screen>
constexpr LayoutRow<Screen> particles(engine::ParticleSystem* Screen::*field, const char* file,
                                      engine::Point at) {
  return ParticlesRow<Screen>{field, file, at};
}
template <class Screen>
constexpr LayoutRow<Screen> label(engine::Label* Screen::*field, const char* text, LabelStyle style,
                                  engine::Point at) {
  return LabelRow<Screen>{field, text, style, at};
}
template <class Screen>
constexpr LayoutRow<Screen> button(engine::MenuItemImage* Screen::*item,
                                   engine::Menu* Screen::*menu, const char* image, engine::Point at,
                                   void (Screen::*action)()) {
  return ButtonRow<Screen>{item, menu, image, at, action};
}

// Makes, adds and places named nodes on a layer; the part of building that needs no fields.
class NodePlacer {
 public:
  NodePlacer(engine::Layer& layer, DesignSpace space) : layer_(layer), space_(space) {}

  engine::Sprite* sprite(std::string name, const std::string& image, engine::Point at);
  engine::ParticleSystem* particles(std::string name, const std::string& file, engine::Point at);
  engine::Label* label(std::string name, const std::string& text, const LabelStyle& style,
                       engine::Point at);
  engine::Menu* button(std::string item_name, std::string menu_name, const std::string& image,
                       engine::Point at, std::function<void()> action,
                       engine::MenuItemImage*& item);
  // Adds a node that the caller places itself.
  template <class T>
  T* add(std::string name, std::unique_ptr<T> node) {
    node->setName(std::move(name));
    return layer_.addChild(std::move(node));
  }

 private:
  engine::Layer& layer_;
  DesignSpace space_;
};

template <class Screen>
class ScreenBuilder {
 public:
  ScreenBuilder(Screen& screen, std::span<const Field<Screen>> fields, DesignSpace space)
      : screen_(screen), fields_(fields), placer_(screen, space) {}

  // Every row, in order.
  void build(std::span<const LayoutRow<Screen>> rows) {
    for (const LayoutRow<Screen>& row : rows) build(row);
  }

  void build(const LayoutRow<Screen>& row) {
    std::visit([this](const auto& r) { this->buildRow(r); }, row);
  }

  // The same for one node whose field is given directly (an element of an array field, or a
  // row whose data is worked out at set-up).
  engine::Sprite* sprite(engine::Sprite*& field, const std::string& image, engine::Point at) {
    return field = placer_.sprite(nameOf(&field), image, at);
  }
  engine::ParticleSystem* particles(engine::ParticleSystem*& field, const std::string& file,
                                    engine::Point at) {
    return field = placer_.particles(nameOf(&field), file, at);
  }
  engine::Label* label(engine::Label*& field, const std::string& text, const LabelStyle& style,
                       engine::Point at) {
    return field = placer_.label(nameOf(&field), text, style, at);
  }
  engine::Menu* button(engine::MenuItemImage*& item, engine::Menu*& menu, const std::string& image,
                       engine::Point at, std::function<void()> action) {
    return menu = placer_.button(nameOf(&item), nameOf(&menu), image, at, std::move(action), item);
  }
  // A node that the caller places itself, stored in its field and named after it.
  template <class T>
  T* add(T*& field, std::unique_ptr<T> node) {
    return field = placer_.add(nameOf(&field), std::move(node));
  }

 private:
  void buildRow(const SpriteRow<Screen>& r) { sprite(screen_.*r.field, r.image, r.at); }
  void buildRow(const ParticlesRow<Screen>& r) { particles(screen_.*r.field, r.file, r.at); }
  void buildRow(const LabelRow<Screen>& r) { label(screen_.*r.field, r.text, r.style, r.at); }
  void buildRow(const ButtonRow<Screen>& r) {
    Screen* screen = &screen_;
    const auto action = r.action;
    button(screen_.*r.item, screen_.*r.menu, r.image, r.at,
           [screen, action] { (screen->*action)(); });
  }

  std::string nameOf(const void* field) const {
    std::string name = slotName(screen_, fields_, field);
    if (name.empty())
      engine::log("%s: a node was built into a field its table does not list",
                  screen_.className().c_str());
    return name;
  }

  Screen& screen_;
  std::span<const Field<Screen>> fields_;
  NodePlacer placer_;
};

}  // namespace screens
