/*
 * Keeps the scene graph: it owns children, composes transforms up to the root and walks down the
 * tree to draw. A change that alters whether a node can be seen marks its parent's draw order
 * dirty, and the next visit rebuilds that list. Actions and timers are held by the director's
 * action manager and scheduler, so those methods forward there and do nothing while no engine is
 * installed.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace engine {

Node::Node() = default;

Node::~Node() {
  if (!installed()) return;
  Director& d = director();
  if (action_count_ > 0) d.actionManager().removeAll(this);
  if (timer_count_ > 0) d.scheduler().unscheduleAll(this);
  // Children go first, while this node still exists for their bookkeeping.
  children_.clear();
}

void Node::attach(std::unique_ptr<Node> child, int z) {
  if (!child) return;
  child->parent_ = this;
  child->z_ = z;
  // Arrival numbers only grow and reorderChild leaves them alone, so siblings of equal z keep
  // their insertion order.
  child->arrival_ = next_arrival_++;
  children_.push_back(std::move(child));
  markOrderDirty();
  // A node whose only reason to be skipped was having nothing under it may now draw.
  if (parent_ != nullptr && children_.size() == 1) parent_->markOrderDirty();
}

void Node::reorderChild(Node* child, int z) {
  if (child == nullptr || child->parent_ != this) return;
  child->z_ = z;
  markOrderDirty();
}

Scene* Node::scene() const {
  const Node* n = this;
  while (n->parent_ != nullptr) n = n->parent_;
  // Only the root of a tree can be a scene; a dynamic cast is not needed for the test.
  return n->kind() == std::string_view("Scene") ? static_cast<Scene*>(const_cast<Node*>(n))
                                                : nullptr;
}

void Node::setScale(float sx, float sy) {
  // Comparing before and after avoids needless sorting: going from 0.5 to 0.6 changes nothing in
  // the parent's list, while reaching 0 removes the node from it.
  const bool was_hidden = cannotBeSeen();
  scale_x_ = sx;
  scale_y_ = sy;
  if (parent_ != nullptr && cannotBeSeen() != was_hidden) parent_->markOrderDirty();
}

void Node::setVisible(bool visible) {
  const bool was_hidden = cannotBeSeen();
  visible_ = visible;
  if (parent_ != nullptr && cannotBeSeen() != was_hidden) parent_->markOrderDirty();
}

void Node::setOpacity(std::uint8_t opacity) {
  // Opacity 0 hides only a childless node; one with children stays in the list, because they draw
  // with their own opacity.
  const bool was_hidden = cannotBeSeen();
  opacity_ = opacity;
  if (parent_ != nullptr && cannotBeSeen() != was_hidden) parent_->markOrderDirty();
}

Transform Node::nodeToWorld() const {
  Transform t = localToParent();
  // Goes from the inside out, putting each ancestor's transform around the result so far.
  for (const Node* p = parent_; p != nullptr; p = p->parent_) t = p->localToParent().then(t);
  return t;
}

Rect Node::boundingBox() const {
  const float w = content_size_.width * scale_x_;
  const float h = content_size_.height * scale_y_;
  const float x0 = position_.x - w * 0.5f;
  const float y0 = position_.y - h * 0.5f;
  // A negative scale gives a negative w or h, which min and fabs turn into a normal rectangle:
  // centre 100 and w -40 give x0 120, so the left edge is 80 and the width 40.
  return {{std::min(x0, x0 + w), std::min(y0, y0 + h)}, {std::fabs(w), std::fabs(h)}};
}

Rect Node::worldBoundingBox() const {
  const Transform t = nodeToWorld();
  const Point a = t.apply({0, 0});
  // Two opposite corners are enough, because transforms hold scale and offset but no rotation.
  const Point b = t.apply({content_size_.width, content_size_.height});
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

void Node::runAction(std::unique_ptr<Action> action) {
  if (!action || !installed()) return;
  action->start(this);
  director().actionManager().add(this, std::move(action));
}

void Node::stopAllActions() {
  if (action_count_ > 0 && installed()) director().actionManager().removeAll(this);
}

std::size_t Node::runningActions() const {
  return action_count_ > 0 && installed() ? director().actionManager().count(this) : 0;
}

void Node::schedule(TimerKey key, std::function<void()> callback, double interval) {
  if (!installed()) return;
  director().scheduler().schedule(this, std::move(key), std::move(callback), interval, false);
}

void Node::scheduleOnce(TimerKey key, std::function<void()> callback, double delay) {
  if (!installed()) return;
  director().scheduler().schedule(this, std::move(key), std::move(callback), delay, true);
}

void Node::unschedule(const TimerKey& key) {
  if (timer_count_ > 0 && installed()) director().scheduler().unschedule(this, key);
}

bool Node::isScheduled(const TimerKey& key) const {
  return timer_count_ > 0 && installed() && director().scheduler().isScheduled(this, key);
}

void Node::sortDrawOrder() const {
  draw_order_.clear();
  // Unseen children are left out here, which is why a change of that state must mark the order
  // dirty.
  for (const auto& child : children_) {
    if (!child->cannotBeSeen()) draw_order_.push_back(child.get());
  }
  std::stable_sort(draw_order_.begin(), draw_order_.end(), [](const Node* a, const Node* b) {
    return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
  });
  order_dirty_ = false;
}

void Node::visit(RenderList& list, const Transform& parent_world) const {
  if (cannotBeSeen()) return;
  const Transform world = parent_world.then(localToParent());
  if (opacity_ > 0) draw(list, world);
  for (const Node* child : drawOrder()) child->visit(list, world);
}

void Node::draw(RenderList&, const Transform&) const {}

}  // namespace engine
