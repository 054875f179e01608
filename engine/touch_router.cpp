#include "engine/touch_router.h"

#include <algorithm>

#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/scene.h"

namespace engine {

namespace {

// Menus of the tree under `node` that could take a touch, in drawing order (back to front).
void collectMenus(Node* node, std::vector<Menu*>& out) {
  if (!node->isVisible()) return;
  if (auto* menu = dynamic_cast<Menu*>(node)) out.push_back(menu);
  std::vector<Node*> order;
  order.reserve(node->children().size());
  for (const auto& child : node->children()) order.push_back(child.get());
  std::stable_sort(order.begin(), order.end(),
                   [](const Node* a, const Node* b) { return a->zOrder() < b->zOrder(); });
  for (Node* child : order) collectMenus(child, out);
}

}  // namespace

// One pass over the queue. Consecutive phases of one kind for the layer wait in a batch and
// reach it together; a phase of another kind, or a menu's end, sends the batch first.
class TouchRouter::Delivery {
 public:
  Delivery(TouchRouter& router, Size view_size, const std::function<Scene*()>& receiver)
      : router_(router), view_size_(view_size), receiver_(receiver) {}

  void run(std::vector<Queued>& queue) {
    auto next = queue.begin();
    while (next != queue.end() && receiver_() != nullptr && deliver(*next)) ++next;
    if (next == queue.end() && !batch_.empty() && receiver_() != nullptr) dispatch();
    for (; next != queue.end(); ++next) router_.drop(next->phase, next->id);
  }

 private:
  // Delivers one phase; false once a scene change has begun (the rest is dropped).
  bool deliver(const Queued& q) {
    const bool in_view = isOnView(q.view, view_size_);
    const Point location = viewToScene(q.view, view_size_);
    if (q.phase == TouchPhase::Began) {
      if (!in_view) {
        router_.drop(q.phase, q.id);
        return true;
      }
      Menu* menu = claimingMenu(location);
      router_.begin(q.id, menu);
      if (menu != nullptr) return true;
    } else {
      const Route route = router_.follow(q.phase, q.id, in_view);
      switch (route.to) {
        case Destination::Nowhere:
          return true;
        case Destination::MenuCancel:
          route.menu->touchCancelled();
          return true;
        case Destination::MenuMove:
          route.menu->touchMoved(location);
          return true;
        case Destination::MenuEnd:
          // The layer's earlier touches come first; if they began a scene change, this
          // menu's scene is on its way out and its action must not run (it could end that
          // scene while its own code runs).
          if (!flush()) return false;
          route.menu->touchEnded(location);
          return true;
        case Destination::Layer:
          break;
      }
    }
    if (!batch_.empty() && batch_phase_ != q.phase && !flush()) return false;
    batch_phase_ = q.phase;
    batch_.push_back({q.id, location, q.view});
    return true;
  }

  // The topmost visible menu whose button takes a touch beginning at `location`, or null.
  Menu* claimingMenu(Point location) {
    std::vector<Menu*> menus;
    collectMenus(receiver_(), menus);
    for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
      if ((*it)->touchBegan(location)) return *it;
    }
    return nullptr;
  }

  // Sends the batch; false when that began a scene change.
  bool flush() {
    if (!batch_.empty()) dispatch();
    batch_.clear();
    return receiver_() != nullptr;
  }

  void dispatch() {
    Scene* scene = receiver_();
    Layer* layer = scene != nullptr ? scene->layer() : nullptr;
    if (layer == nullptr || !layer->isTouchEnabled()) return;
    switch (batch_phase_) {
      case TouchPhase::Began:
        layer->touchesBegan(batch_);
        break;
      case TouchPhase::Moved:
        layer->touchesMoved(batch_);
        break;
      case TouchPhase::Ended:
        layer->touchesEnded(batch_);
        break;
    }
  }

  TouchRouter& router_;
  Size view_size_;
  const std::function<Scene*()>& receiver_;
  std::vector<Touch> batch_;
  TouchPhase batch_phase_ = TouchPhase::Began;
};

void TouchRouter::queue(TouchPhase phase, int id, Point view) {
  queued_.push_back({phase, id, view});
}

void TouchRouter::deliver(Size view_size, const std::function<Scene*()>& receiver) {
  if (queued_.empty()) return;
  std::vector<Queued> queue;
  queue.swap(queued_);
  Delivery(*this, view_size, receiver).run(queue);
}

void TouchRouter::begin(int id, Menu* menu) {
  // A began for an id still held starts that touch over.
  set(id, menu != nullptr ? State::Claimed : State::Live, menu);
}

TouchRouter::Route TouchRouter::follow(TouchPhase phase, int id, bool in_view) {
  const Entry* entry = find(id);
  if (entry != nullptr && entry->state == State::Dropped) {
    if (phase == TouchPhase::Ended) forget(id);
    return {};
  }
  Menu* menu = entry != nullptr && entry->state == State::Claimed ? entry->menu : nullptr;
  if (phase == TouchPhase::Ended) forget(id);
  if (!in_view) {
    // An end off the view ends the touch unseen (a held button lets go); a move there is
    // dropped.
    if (phase == TouchPhase::Ended && menu != nullptr) return {Destination::MenuCancel, menu};
    return {};
  }
  if (menu != nullptr) {
    return {phase == TouchPhase::Moved ? Destination::MenuMove : Destination::MenuEnd, menu};
  }
  return {Destination::Layer, nullptr};
}

void TouchRouter::drop(TouchPhase phase, int id) {
  const bool under_way = find(id) != nullptr;
  forget(id);
  if (phase == TouchPhase::Began || (phase == TouchPhase::Moved && under_way)) {
    set(id, State::Dropped);
  }
}

void TouchRouter::sceneReplaced() {
  for (Entry& entry : table_) entry = {entry.id, State::Dropped, nullptr};
}

void TouchRouter::forgetMenu(const Node* menu) {
  for (Entry& entry : table_) {
    if (entry.state == State::Claimed && entry.menu == menu)
      entry = {entry.id, State::Live, nullptr};
  }
}

void TouchRouter::clear() {
  queued_.clear();
  table_.clear();
}

std::optional<TouchRouter::State> TouchRouter::state(int id) const {
  const Entry* entry = find(id);
  if (entry == nullptr) return std::nullopt;
  return entry->state;
}

Menu* TouchRouter::claimant(int id) const {
  const Entry* entry = find(id);
  return entry != nullptr ? entry->menu : nullptr;
}

TouchRouter::Entry* TouchRouter::find(int id) {
  auto it = std::find_if(table_.begin(), table_.end(), [id](const Entry& e) { return e.id == id; });
  return it != table_.end() ? &*it : nullptr;
}

const TouchRouter::Entry* TouchRouter::find(int id) const {
  auto it = std::find_if(table_.begin(), table_.end(), [id](const Entry& e) { return e.id == id; });
  return it != table_.end() ? &*it : nullptr;
}

void TouchRouter::set(int id, State state, Menu* menu) {
  Entry* entry = find(id);
  if (entry == nullptr) {
    table_.push_back({id, state, menu});
  } else {
    *entry = {id, state, menu};
  }
}

void TouchRouter::forget(int id) {
  std::erase_if(table_, [id](const Entry& e) { return e.id == id; });
}

}  // namespace engine
