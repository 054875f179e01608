/*
 * Creates nodes, hands them to the layer, places them through the design space and names them,
 * returning plain pointers. The layer owns the nodes, so a pointer is good only as long as the
 * layer keeps its node.
 */
#include "screens/screen_builder.h"

namespace screens {

engine::Sprite* NodePlacer::sprite(std::string name, const std::string& image, engine::Point at) {
  engine::Sprite* s = layer_.addChild(engine::Sprite::create(image));
  space_.place(s, at.x, at.y);
  s->setName(std::move(name));
  return s;
}

engine::ParticleSystem* NodePlacer::particles(std::string name, const std::string& file,
                                              engine::Point at) {
  engine::ParticleSystem* p = layer_.addChild(engine::ParticleSystem::create(file));
  space_.place(p, at.x, at.y);
  p->setName(std::move(name));
  return p;
}

engine::Label* NodePlacer::label(std::string name, const std::string& text, const LabelStyle& style,
                                 engine::Point at) {
  engine::Label* l = layer_.addChild(engine::Label::create(text, style.font, style.size));
  space_.place(l, at.x, at.y);
  l->setName(std::move(name));
  l->setColor(style.color);
  return l;
}

engine::Menu* NodePlacer::button(std::string item_name, std::string menu_name,
                                 const std::string& image, engine::Point at,
                                 std::function<void()> action, engine::MenuItemImage*& item) {
  auto button = engine::MenuItemImage::create(image, image, std::move(action));
  button->setScale(space_.scaleX, space_.scaleY);
  button->setName(std::move(item_name));
  // The raw pointer has to be taken before the next line moves `button` into the menu, after which
  // `button` no longer gives access to the item.
  item = button.get();
  engine::Menu* menu = layer_.addChild(engine::Menu::create(std::move(button)));
  // The design point goes to the menu; the item itself is given a scale but no position.
  menu->setPosition(space_.point(at.x, at.y));
  menu->setName(std::move(menu_name));
  return menu;
}

}  // namespace screens
