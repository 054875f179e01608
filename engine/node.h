#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Action;
class RenderList;
class Scene;
struct Texture;

// A timer's identity on its node: the callback it calls. Member-function timers use the bytes
// of the member pointer, so asking twice for the same callback names the same timer.
using TimerKey = std::string;

template <class T>
TimerKey timerKey(void (T::*callback)()) {
  std::string key(sizeof(callback), '\0');
  std::memcpy(key.data(), &callback, sizeof(callback));
  return key;
}

// The scene graph's element. A node owns its children; its position is its centre in the
// parent's coordinates; its own coordinates start at the bottom-left corner of its content.
class Node {
 public:
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  static std::unique_ptr<Node> create() { return std::make_unique<Node>(); }

  // Adds a child on top of its siblings (or at drawing order `z`); returns it, still owned here.
  template <class T>
  T* addChild(std::unique_ptr<T> child, int z = 0) {
    T* raw = child.get();
    attach(std::unique_ptr<Node>(std::move(child)), z);
    return raw;
  }
  // Moves a child to drawing order `z`; among equal orders, insertion order decides.
  void reorderChild(Node* child, int z);
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  Node* parent() const { return parent_; }
  // The scene at the root of this node's tree, or null while detached.
  Scene* scene() const;
  int zOrder() const { return z_; }

  void setPosition(Point p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  Point position() const { return position_; }

  void setScale(float s) { setScale(s, s); }
  void setScale(float sx, float sy);
  void setScaleX(float sx) { setScale(sx, scale_y_); }
  void setScaleY(float sy) { setScale(scale_x_, sy); }
  float scaleX() const { return scale_x_; }
  float scaleY() const { return scale_y_; }

  void setVisible(bool visible);
  bool isVisible() const { return visible_; }

  void setOpacity(std::uint8_t opacity);
  std::uint8_t opacity() const { return opacity_; }

  void setColor(Color3B color) { color_ = color; }
  Color3B color() const { return color_; }

  Size contentSize() const { return content_size_; }
  // The content rectangle in the parent's coordinates, under the current position and scale.
  Rect boundingBox() const;

  // The content rectangle in scene coordinates (window pixels), as drawn now.
  Rect worldBoundingBox() const;

  // Maps this node's own coordinates to scene coordinates (window pixels).
  Transform nodeToWorld() const;
  Point convertToNodeSpace(Point world) const { return nodeToWorld().inverse(world); }

  // A name for dumps and for tests that look nodes up; empty by default.
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& name() const { return name_; }
  // The node's type, for dumps.
  virtual const char* kind() const { return "Node"; }

  // Actions: started at once, first advanced in the next frame, dropped when done.
  void runAction(std::unique_ptr<Action> action);
  void stopAllActions();
  std::size_t runningActions() const;

  // Timers: `interval` seconds between calls (0 = every frame); a one-shot after `delay`.
  // A timer is identified by `key`; scheduling a key that is already pending changes nothing.
  void schedule(TimerKey key, std::function<void()> callback, double interval);
  void scheduleOnce(TimerKey key, std::function<void()> callback, double delay);
  void unschedule(const TimerKey& key);
  bool isScheduled(const TimerKey& key) const;

  // Member-function forms: `schedule(&Level::tick, 1.0)` on the node `this`.
  template <class T>
  void schedule(void (T::*callback)(), double interval) {
    T* self = static_cast<T*>(this);
    schedule(
        timerKey(callback), [self, callback] { (self->*callback)(); }, interval);
  }
  template <class T>
  void scheduleOnce(void (T::*callback)(), double delay) {
    T* self = static_cast<T*>(this);
    scheduleOnce(
        timerKey(callback), [self, callback] { (self->*callback)(); }, delay);
  }
  template <class T>
  void unschedule(void (T::*callback)()) {
    unschedule(timerKey(callback));
  }
  template <class T>
  bool isScheduled(void (T::*callback)()) const {
    return isScheduled(timerKey(callback));
  }

  // Per-frame work of nodes registered with the director (particle emitters).
  virtual void update(double /*dt*/) {}
  // True while `update` may still change what the node draws.
  virtual bool isUpdating() const { return false; }
  // Appends the textures this node itself draws with (its children's are theirs to add).
  virtual void appendTextures(std::vector<const Texture*>& /*out*/) const {}

  // Appends this node and its visible descendants to the list, back to front.
  void visit(RenderList& list, const Transform& parent_world) const;

  // Bookkeeping counts kept by the action manager and the scheduler, so that a node without
  // actions or timers is destroyed without searching their tables.
  int action_count_ = 0;
  int timer_count_ = 0;

 protected:
  void setContentSize(Size size) { content_size_ = size; }
  // Adds this node's own drawing (not its children's). `world` is nodeToWorld().
  virtual void draw(RenderList& list, const Transform& world) const;
  // True when the node itself draws nothing and has nothing under it that could.
  bool cannotBeSeen() const {
    if (!visible_ || scale_x_ == 0 || scale_y_ == 0) return true;
    return opacity_ == 0 && children_.empty();
  }

 private:
  void attach(std::unique_ptr<Node> child, int z);
  void markOrderDirty() { order_dirty_ = true; }
  const std::vector<Node*>& drawOrder() const {
    if (order_dirty_) sortDrawOrder();
    return draw_order_;
  }
  void sortDrawOrder() const;
  Transform localToParent() const {
    return {scale_x_, scale_y_, position_.x - content_size_.width * scale_x_ * 0.5f,
            position_.y - content_size_.height * scale_y_ * 0.5f};
  }

  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  // Children that can be seen, sorted by (z, insertion); rebuilt lazily when marked dirty.
  mutable std::vector<Node*> draw_order_;
  mutable bool order_dirty_ = false;
  int z_ = 0;
  std::uint64_t arrival_ = 0;
  std::uint64_t next_arrival_ = 0;

  Point position_;
  float scale_x_ = 1;
  float scale_y_ = 1;
  bool visible_ = true;
  std::uint8_t opacity_ = 255;
  Color3B color_;
  Size content_size_;
  std::string name_;
};

}  // namespace engine
