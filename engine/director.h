#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/action_manager.h"
#include "engine/geometry.h"
#include "engine/render_list.h"
#include "engine/scheduler.h"
#include "engine/touch.h"
#include "engine/touch_router.h"

namespace engine {

class Node;
class Renderer;
class Scene;
class SceneObserver;

// Length of the fade through black that replaces a scene.
inline constexpr double kSceneFadeSeconds = 1.0;

// What `Director::nextDue` answers when nothing is pending.
inline constexpr double kNeverDue = std::numeric_limits<double>::infinity();

// Owns the running scene and drives the frame. One frame, in this order: deliver the queued
// touches, advance actions and particle emitters, fire due timers, advance the fade, build
// the render list and hand it to the renderer.
//
// A frame whose render list draws what the last presented one drew (same hash, same window
// size) is not handed to the renderer: an idle screen costs its logic, not its drawing. A
// host whose window lost its picture (exposed, resized, restored) asks for a redraw.
//
// Replacing a scene fades through black for 1.0 s. The new scene is entered at once (its
// actions and timers run from the next frame) and is drawn from the fade's midpoint; the
// outgoing scene is drawn until the midpoint, and then the renderer may let go of the
// textures that only it drew with. Its actions and particle emitters keep running,
// so a button's press feedback shows as the screen darkens, but its timers wait (and die with
// it), so no game logic of a screen being left runs during the fade. No touches are
// delivered during the fade; those queued are dropped. A replace requested during a fade
// first completes the fade under way.
//
// Touches are queued by the host and handed, at the start of the frame, to the touch router
// (`touch_router.h`), which follows each one from its began phase to the menu or the layer
// that takes it. The director tells it which scene takes touches: none during a fade or once
// a touch has started a scene change, so the rest of the frame's touches are dropped.
class Director {
 public:
  Director();
  ~Director();

  // The drawing surface's size in pixels; set by the host before the first scene.
  void setWindowSize(Size size) { window_ = size; }
  Size winSize() const { return window_; }
  bool hasView() const { return has_view_; }
  void setHasView(bool has_view) { has_view_ = has_view; }

  void runWithScene(std::unique_ptr<Scene> scene);
  void replaceScene(std::unique_ptr<Scene> scene);
  // The scene that receives input: the incoming one as soon as a replace starts.
  Scene* runningScene() const { return running_.get(); }
  // The scene being faded out, or null.
  Scene* outgoingScene() const { return outgoing_.get(); }
  bool isFading() const { return outgoing_ != nullptr; }

  // While stopped, a frame does nothing at all and virtual time stands still.
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }

  // View location (origin top left) to scene coordinates (origin bottom left).
  Point convertToGL(Point view) const { return viewToScene(view, window_); }
  // True for a view location on the drawing surface, its edges included.
  bool isInView(Point view) const { return isOnView(view, window_); }

  // Touches in view coordinates, delivered in the next frame.
  void queueTouch(TouchPhase phase, int id, Point view) { touches_.queue(phase, id, view); }

  void frame(double dt);
  // Frames run and virtual seconds passed while animating.
  std::uint64_t frames() const { return frames_; }
  double time() const { return time_; }

  // The current frame's drawing, built afresh.
  const RenderList& buildRenderList();

  // The next frame is drawn even if nothing in it changed.
  void requestRedraw() { redraw_requested_ = true; }
  // Draws every frame, changed or not (the way to compare against the skipping).
  void setRedrawEveryFrame(bool every) { redraw_every_frame_ = every; }
  // Frames handed to the renderer, and frames not drawn because nothing changed.
  std::uint64_t framesDrawn() const { return frames_drawn_; }
  std::uint64_t framesUnchanged() const { return frames_unchanged_; }

  // Seconds from now until a frame can next change what is drawn, for a host that sleeps
  // in between: 0 when the next frame may (touches queued, a redraw asked for or never done,
  // running actions, live particle emitters, a fade), else the time until the first timer
  // is due; kNeverDue when nothing is pending or the animation is stopped. Frames before
  // then would only add up time, so one frame of the whole length does what they would do.
  double nextDue() const;

  ActionManager& actionManager() { return actions_; }
  Scheduler& scheduler() { return scheduler_; }
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  void setSceneObserver(SceneObserver* observer) { scene_observer_ = observer; }

  // Nodes advanced every frame beside the actions (particle emitters) register themselves
  // here; the frame calls their `update(dt)`.
  void addUpdatable(Node* node);
  void removeUpdatable(Node* node);

  // Called by a menu's destructor: forgets the touches it holds.
  void forgetNode(const Node* node) { touches_.forgetMenu(node); }

  // Destroys both scenes (engine shutdown).
  void clearScenes();

 private:
  bool sceneChanging() const { return outgoing_ != nullptr || running_ == nullptr; }
  void finishFade();
  // Lets the renderer release the textures that only the outgoing scene drew with: it is
  // not drawn again once the fade is past its midpoint.
  void releaseOutgoingTextures();
  void notify(const char* op);
  void present();

  Size window_;
  bool has_view_ = false;
  bool animating_ = true;
  std::unique_ptr<Scene> running_;
  std::unique_ptr<Scene> outgoing_;
  double fade_elapsed_ = 0;
  std::uint64_t fade_started_frame_ = 0;
  bool in_frame_ = false;
  TouchRouter touches_;
  std::vector<Node*> updatables_;
  ActionManager actions_;
  Scheduler scheduler_;
  RenderList render_list_;
  Renderer* renderer_ = nullptr;
  SceneObserver* scene_observer_ = nullptr;
  std::uint64_t frames_ = 0;
  double time_ = 0;
  // What the renderer was last given.
  bool drawn_once_ = false;
  std::uint64_t drawn_hash_ = 0;
  Size drawn_window_;
  bool redraw_requested_ = false;
  bool redraw_every_frame_ = false;
  std::uint64_t frames_drawn_ = 0;
  std::uint64_t frames_unchanged_ = 0;
};

}  // namespace engine
