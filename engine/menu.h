#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

struct Texture;

// An image button: the normal image, and the pressed image while a touch holds it.
class MenuItemImage : public Node {
 public:
  static std::unique_ptr<MenuItemImage> create(const std::string& normal,
                                               const std::string& pressed,
                                               std::function<void()> action);
  MenuItemImage(const Texture* normal, const Texture* pressed, std::function<void()> action);

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { selected_ = selected; }
  void activate();
  const Texture* normalImage() const { return normal_; }
  const char* kind() const override { return "MenuItemImage"; }
  void appendTextures(std::vector<const Texture*>& out) const override {
    out.push_back(normal_);
    out.push_back(pressed_);
  }

 protected:
  void draw(RenderList& list, const Transform& world) const override;

 private:
  const Texture* normal_;
  const Texture* pressed_;
  std::function<void()> action_;
  bool enabled_ = true;
  bool selected_ = false;
};

// A menu holding one button, whose centre sits at the menu's position. A touch that begins on
// the visible, enabled button is claimed by the menu: the layer never sees it, and the
// button's action runs when the touch ends on the button.
class Menu : public Node {
 public:
  static std::unique_ptr<Menu> create(std::unique_ptr<MenuItemImage> item);
  ~Menu() override;

  MenuItemImage* item() const { return item_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  const char* kind() const override { return "Menu"; }

  // Touch claim and release, driven by the director's touch dispatcher. `world` is in scene
  // coordinates.
  bool touchBegan(Point world);
  void touchMoved(Point world);
  void touchEnded(Point world);
  // The touch ended where it cannot count (off the view): the button lets go, no action.
  void touchCancelled();
  // True when the button, as drawn now, covers the scene point.
  bool itemContains(Point world) const;

 private:
  MenuItemImage* item_ = nullptr;
  bool enabled_ = true;
};

}  // namespace engine
