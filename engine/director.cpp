/*
 * Advances the game one frame at a time and carries it from one scene to the next. A non-null
 * outgoing_ is what marks a fade: it withholds touches, is passed to the scheduler, and selects
 * which scene buildRenderList() visits. frame() moves the logic first and the fade last, so
 * present() then compares and draws the state that results.
 */
#include "engine/director.h"

#include "engine/action.h"

#include <algorithm>

#include "engine/layer.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/texture_use.h"
#include "engine/time.h"

namespace engine {

Director::Director() = default;

Director::~Director() {
  // Members are destroyed in reverse order of declaration, which would take touches_ and
  // updatables_ before the scenes; ending the scenes here lets their nodes still unregister.
  clearScenes();
}

void Director::clearScenes() {
  outgoing_.reset();
  running_.reset();
  touches_.clear();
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
  // Frees outgoing_ first, so the scene that was fading in becomes the one fading out.
  if (outgoing_) finishFade();
  outgoing_ = std::move(running_);
  running_ = std::move(scene);
  fade_elapsed_ = 0;
  // frame() skips the fade step while this equals frames_, so the frame that starts a fade adds
  // none of its dt; outside a frame, 0 never matches because frames_ is at least 1 there.
  fade_started_frame_ = in_frame_ ? frames_ : 0;
  // Touches held by the outgoing scene (by its menus or its layer) end with it: their later
  // phases never reach the new one.
  touches_.sceneReplaced();
  notify("replace");
}

void Director::finishFade() {
  outgoing_.reset();
  fade_elapsed_ = 0;
  releaseOutgoingTextures();
}

void Director::releaseOutgoingTextures() {
  if (renderer_ == nullptr) return;
  renderer_->releaseTexturesExcept(running_ ? textureIdsInUse(*running_)
                                            : std::vector<std::uint64_t>());
}

void Director::addUpdatable(Node* node) {
  updatables_.push_back(node);
}

void Director::removeUpdatable(Node* node) {
  std::erase(updatables_, node);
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

  touches_.deliver(window_, [this] { return sceneChanging() ? nullptr : running_.get(); });

  actions_.update(dt, nullptr);
  // Nodes added during this loop wait for the next frame; the second bound stops the index running
  // past a list that shrank.
  const std::size_t n = updatables_.size();
  for (std::size_t i = 0; i < n && i < updatables_.size(); ++i) updatables_[i]->update(dt);
  scheduler_.update(dt, outgoing_.get());

  if (outgoing_ && fade_started_frame_ != frames_) {
    // Taken before dt is added, so the midpoint release happens once: from 0.48 a dt of 0.05 gives
    // 0.53 and releases, and the next frame starts past 0.5.
    const bool outgoing_drawn = fade_elapsed_ < kSceneFadeSeconds * 0.5;
    fade_elapsed_ += dt;
    if (fade_elapsed_ + kTimeEpsilon >= kSceneFadeSeconds) {
      finishFade();
    } else if (outgoing_drawn && fade_elapsed_ >= kSceneFadeSeconds * 0.5) {
      // From the midpoint on the outgoing scene is not drawn again.
      releaseOutgoingTextures();
    }
  }

  in_frame_ = false;
  actions_.setInFrame(false);
  scheduler_.setInFrame(false);
  if (renderer_ != nullptr) present();
}

double Director::nextDue() const {
  if (!animating_) return kNeverDue;
  if (touches_.hasQueued() || redraw_requested_ || redraw_every_frame_ ||
      (renderer_ != nullptr && (!drawn_once_ || window_ != drawn_window_)) ||
      outgoing_ != nullptr || actions_.size() > 0)
    return 0;
  // A registered node that is not updating does not keep the host awake.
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
  // At 0.25 s black is 0.25 / 0.5 = 0.5, and at 0.75 s it is again 0.5; either gives opacity 128.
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
