#include "engine/director.h"

#include "engine/action.h"

#include <algorithm>

#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

Director::Director() = default;

Director::~Director() {
  clearScenes();
}

void Director::clearScenes() {
  outgoing_.reset();
  running_.reset();
  claims_.clear();
  live_touches_.clear();
  dropped_touches_.clear();
  queued_.clear();
}

void Director::notify(const char* op) {
  if (scene_observer_ == nullptr || !running_) return;
  const Layer* layer = running_->layer();
  scene_observer_->sceneChanged(op, layer != nullptr ? layer->className() : std::string());
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
  if (!scene) return;
  running_ = std::move(scene);
  notify("run");
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
  if (!scene) return;
  if (!running_) {
    runWithScene(std::move(scene));
    return;
  }
  if (outgoing_) finishFade();
  outgoing_ = std::move(running_);
  running_ = std::move(scene);
  fade_elapsed_ = 0;
  fade_started_frame_ = in_frame_ ? frames_ : 0;
  // Touches held by the outgoing scene (by its menus or its layer) end with it: their later
  // phases never reach the new one.
  claims_.clear();
  dropped_touches_.insert(dropped_touches_.end(), live_touches_.begin(), live_touches_.end());
  live_touches_.clear();
  notify("replace");
}

void Director::finishFade() {
  outgoing_.reset();
  fade_elapsed_ = 0;
}

void Director::queueTouch(TouchPhase phase, int id, Point view) {
  queued_.push_back({phase, id, view});
}

void Director::addUpdatable(Node* node) {
  updatables_.push_back(node);
}

void Director::removeUpdatable(Node* node) {
  std::erase(updatables_, node);
}

void Director::forgetNode(const Node* node) {
  std::erase_if(claims_, [node](const Claim& c) { return c.menu == node; });
}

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

void Director::deliverTouches() {
  if (queued_.empty()) return;
  std::vector<QueuedTouch> queue;
  queue.swap(queued_);

  // Consecutive unclaimed touches of one phase reach the layer together, as one set. During a
  // fade, or once a touch has started a scene change, the rest is dropped.
  std::vector<Touch> batch;
  TouchPhase batch_phase = TouchPhase::Began;
  auto next = queue.begin();
  while (next != queue.end() && !sceneChanging() && deliver(*next, batch, batch_phase)) ++next;
  if (next == queue.end() && !batch.empty() && !sceneChanging()) dispatch(batch_phase, batch);
  for (; next != queue.end(); ++next) drop(*next);
}

void Director::drop(const QueuedTouch& q) {
  const auto held = [&q](const std::vector<int>& ids) {
    return std::find(ids.begin(), ids.end(), q.id) != ids.end();
  };
  const bool under_way = held(live_touches_) || held(dropped_touches_);
  std::erase(live_touches_, q.id);
  std::erase(dropped_touches_, q.id);
  // A dropped began, or a dropped move of a touch under way, leaves the rest of the touch
  // dropped; a dropped end is its last phase.
  if (q.phase == TouchPhase::Began || (q.phase == TouchPhase::Moved && under_way)) {
    dropped_touches_.push_back(q.id);
  }
}

bool Director::deliver(const QueuedTouch& q, std::vector<Touch>& batch, TouchPhase& batch_phase) {
  auto flush = [&] {
    if (!batch.empty()) dispatch(batch_phase, batch);
    batch.clear();
    return !sceneChanging();
  };
  const bool in_view = isInView(q.view);
  const Point location = convertToGL(q.view);
  auto claim =
      std::find_if(claims_.begin(), claims_.end(), [&q](const Claim& c) { return c.id == q.id; });

  if (q.phase == TouchPhase::Began) {
    // A began for an id still held starts that touch over.
    if (claim != claims_.end()) claims_.erase(claim);
    if (!in_view) {
      drop(q);
      return true;
    }
    std::erase(dropped_touches_, q.id);
    std::erase(live_touches_, q.id);
    live_touches_.push_back(q.id);
    std::vector<Menu*> menus;
    collectMenus(running_.get(), menus);
    for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
      if ((*it)->touchBegan(location)) {
        claims_.push_back({q.id, *it});
        return true;
      }
    }
  } else {
    auto dropped = std::find(dropped_touches_.begin(), dropped_touches_.end(), q.id);
    if (dropped != dropped_touches_.end()) {
      if (q.phase == TouchPhase::Ended) dropped_touches_.erase(dropped);
      return true;
    }
    if (q.phase == TouchPhase::Ended) std::erase(live_touches_, q.id);
    if (!in_view) {
      // An end off the view ends the touch unseen; a move there is dropped.
      if (q.phase == TouchPhase::Ended && claim != claims_.end()) {
        Menu* menu = claim->menu;
        claims_.erase(claim);
        menu->touchCancelled();
      }
      return true;
    }
    if (claim != claims_.end()) {
      Menu* menu = claim->menu;
      if (q.phase == TouchPhase::Moved) {
        menu->touchMoved(location);
        return true;
      }
      claims_.erase(claim);
      // The layer's earlier touches come first; if they began a scene change, this menu's
      // scene is on its way out and its action must not run (it could end that scene while
      // its own code runs).
      if (!flush()) return false;
      menu->touchEnded(location);
      return true;
    }
  }
  if (!batch.empty() && batch_phase != q.phase && !flush()) return false;
  batch_phase = q.phase;
  batch.push_back({q.id, location, q.view});
  return true;
}

void Director::dispatch(TouchPhase phase, std::vector<Touch>& touches) {
  Layer* layer = running_ ? running_->layer() : nullptr;
  if (layer == nullptr || !layer->isTouchEnabled()) return;
  switch (phase) {
    case TouchPhase::Began:
      layer->touchesBegan(touches);
      break;
    case TouchPhase::Moved:
      layer->touchesMoved(touches);
      break;
    case TouchPhase::Ended:
      layer->touchesEnded(touches);
      break;
  }
}

void Director::frame(double dt) {
  if (!animating_) return;
  ++frames_;
  time_ += dt;
  in_frame_ = true;
  actions_.beginFrame(frames_);
  actions_.setInFrame(true);
  scheduler_.beginFrame(frames_);
  scheduler_.setInFrame(true);

  deliverTouches();

  actions_.update(dt, nullptr);
  const std::size_t n = updatables_.size();
  for (std::size_t i = 0; i < n && i < updatables_.size(); ++i) updatables_[i]->update(dt);
  scheduler_.update(dt, outgoing_.get());

  if (outgoing_ && fade_started_frame_ != frames_) {
    fade_elapsed_ += dt;
    if (fade_elapsed_ + kTimeEpsilon >= kSceneFadeSeconds) finishFade();
  }

  in_frame_ = false;
  actions_.setInFrame(false);
  scheduler_.setInFrame(false);
  if (renderer_ != nullptr) present();
}

double Director::nextDue() const {
  if (!animating_) return kNeverDue;
  if (!queued_.empty() || redraw_requested_ || redraw_every_frame_ ||
      (renderer_ != nullptr && (!drawn_once_ || window_ != drawn_window_)) ||
      outgoing_ != nullptr || actions_.size() > 0)
    return 0;
  for (const Node* node : updatables_) {
    if (node->isUpdating()) return 0;
  }
  return scheduler_.nextDue();
}

void Director::present() {
  const RenderList& list = buildRenderList();
  const bool unchanged = drawn_once_ && list.hash() == drawn_hash_ && window_ == drawn_window_;
  if (unchanged && !redraw_requested_ && !redraw_every_frame_) {
    ++frames_unchanged_;
    return;
  }
  renderer_->render(list, window_);
  drawn_once_ = true;
  drawn_hash_ = list.hash();
  drawn_window_ = window_;
  redraw_requested_ = false;
  ++frames_drawn_;
}

const RenderList& Director::buildRenderList() {
  render_list_.clear();
  render_list_.setFrame(frames_);
  const Transform identity;
  if (!outgoing_) {
    if (running_) running_->visit(render_list_, identity);
    return render_list_;
  }
  // Through black: the outgoing scene darkens until the midpoint, then the new one brightens.
  const double half = kSceneFadeSeconds * 0.5;
  double black;
  if (fade_elapsed_ < half) {
    outgoing_->visit(render_list_, identity);
    black = fade_elapsed_ / half;
  } else {
    if (running_) running_->visit(render_list_, identity);
    black = (kSceneFadeSeconds - fade_elapsed_) / half;
  }
  RenderItem fill;
  fill.kind = RenderItem::Kind::Fill;
  fill.center = {window_.width * 0.5f, window_.height * 0.5f};
  fill.size = window_;
  fill.color = {0, 0, 0};
  fill.opacity = static_cast<std::uint8_t>(std::clamp(black, 0.0, 1.0) * 255.0 + 0.5);
  render_list_.push(fill);
  return render_list_;
}

}  // namespace engine
