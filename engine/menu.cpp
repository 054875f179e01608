/*
 * Draws a one-button menu and turns touches into presses. touchBegan claims a touch on the button,
 * touchMoved keeps the selected flag in step with the finger, and touchEnded clears the flag and
 * may run the action. That flag is the only link to drawing: draw() reads it to pick the image.
 */
#include "engine/menu.h"

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/render_list.h"
#include "engine/texture_cache.h"

namespace engine {

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal,
                                                     const std::string& pressed,
                                                     std::function<void()> action) {
  return std::make_unique<MenuItemImage>(textures().get(normal), textures().get(pressed),
                                         std::move(action));
}

MenuItemImage::MenuItemImage(const Texture* normal, const Texture* pressed,
                             std::function<void()> action)
    : normal_(normal), pressed_(pressed), action_(std::move(action)) {
  // The normal image alone sets the size, so a pressed image of other dimensions is drawn
  // stretched to it.
  setContentSize(normal != nullptr ? normal->size : Size{});
}

void MenuItemImage::activate() {
  if (enabled_ && action_) action_();
}

void MenuItemImage::draw(RenderList& list, const Transform& world) const {
  RenderItem item;
  const Size content = contentSize();
  item.center = world.apply({content.width * 0.5f, content.height * 0.5f});
  // A mirrored scale still gives a positive size: width 40 at sx -0.5 becomes 20.
  item.size = {content.width * (world.sx < 0 ? -world.sx : world.sx),
               content.height * (world.sy < 0 ? -world.sy : world.sy)};
  item.opacity = opacity();
  item.color = color();
  item.texture = selected_ && pressed_ != nullptr ? pressed_ : normal_;
  list.push(item);
}

std::unique_ptr<Menu> Menu::create(std::unique_ptr<MenuItemImage> item) {
  auto menu = std::make_unique<Menu>();
  if (item) {
    item->setPosition(0, 0);
    menu->item_ = menu->addChild(std::move(item));
  }
  return menu;
}

bool Menu::itemContains(Point world) const {
  if (item_ == nullptr || !item_->isVisible()) return false;
  // A hidden ancestor hides the button as well, so the whole chain up to the root must be visible.
  for (const Node* n = this; n != nullptr; n = n->parent()) {
    if (!n->isVisible()) return false;
  }
  return item_->worldBoundingBox().containsPoint(world);
}

bool Menu::touchBegan(Point world) {
  if (!enabled_ || item_ == nullptr || !item_->isEnabled() || !itemContains(world)) return false;
  item_->setSelected(true);
  return true;
}

void Menu::touchMoved(Point world) {
  if (item_ != nullptr) item_->setSelected(itemContains(world));
}

void Menu::touchEnded(Point world) {
  if (item_ == nullptr) return;
  // Deselecting comes first, so the action already finds the button released.
  item_->setSelected(false);
  if (itemContains(world)) item_->activate();
}

void Menu::touchCancelled() {
  if (item_ != nullptr) item_->setSelected(false);
}

Menu::~Menu() {
  if (installed()) director().forgetNode(this);
}

}  // namespace engine
