#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/geometry.h"
#include "engine/touch.h"

namespace engine {

class Menu;
class Node;
class Scene;

// True for a view location (origin top left) on a surface of `size`, its edges included.
inline bool isOnView(Point view, Size size) {
  return view.x >= 0 && view.y >= 0 && view.x <= size.width && view.y <= size.height;
}
// A view location to scene coordinates (origin bottom left) on a surface of `size`.
inline Point viewToScene(Point view, Size size) {
  return {view.x, size.height - view.y};
}

// Follows every touch from its began phase and sends each phase where it belongs: to the menu
// that claimed the touch, to the receiving scene's layer (consecutive phases of one kind as one
// set), or nowhere.
//
// One table holds each touch held now, by id:
// - `Live`: its began reached the scene; its later phases go to the layer;
// - `Claimed`: its began landed on a menu's button; its later phases go to that menu;
// - `Dropped`: its began was dropped (outside the view, during a fade, after a scene change in
//   the same frame) or its scene was replaced; its later phases are dropped up to its end.
// A touch not in the table (its end came, or it never began) has its phases go to the layer.
class TouchRouter {
 public:
  enum class State { Live, Claimed, Dropped };

  // Where a moved or ended phase goes.
  enum class Destination { Nowhere, Layer, MenuMove, MenuEnd, MenuCancel };
  struct Route {
    Destination to = Destination::Nowhere;
    Menu* menu = nullptr;
  };

  // Touches in view coordinates, delivered by the next `deliver`.
  void queue(TouchPhase phase, int id, Point view);
  // True while touches wait for the next `deliver`.
  bool hasQueued() const { return !queued_.empty(); }

  // Delivers the queued touches on a view of `view_size` pixels. `receiver` answers the scene
  // that takes touches now, or null while a scene change is under way; it is asked again after
  // everything delivered, since a delivery may start a scene change. Once it answers null, the
  // rest of the queue is dropped.
  void deliver(Size view_size, const std::function<Scene*()>& receiver);

  // The rules, one transition each.
  // A began inside the view: claimed by `menu` when a button took it, else live.
  void begin(int id, Menu* menu);
  // A moved or ended phase of `id`, `in_view` or not: where it goes, with the table updated
  // (an end forgets the touch).
  Route follow(TouchPhase phase, int id, bool in_view);
  // A phase that is not delivered. A dropped began, or a dropped move of a touch under way,
  // leaves the rest of the touch dropped; a dropped end is its last phase.
  void drop(TouchPhase phase, int id);
  // The scene was replaced: every touch it held is dropped up to its end.
  void sceneReplaced();
  // A menu is being destroyed: the touches it claimed are no longer its own.
  void forgetMenu(const Node* menu);
  // Forgets every touch, queued or held.
  void clear();

  // The state of touch `id`, none when it is not held.
  std::optional<State> state(int id) const;
  // The menu that claimed touch `id`, or null.
  Menu* claimant(int id) const;

 private:
  struct Queued {
    TouchPhase phase;
    int id;
    Point view;
  };
  struct Entry {
    int id;
    State state;
    Menu* menu;  // the claiming menu while `Claimed`
  };
  class Delivery;

  Entry* find(int id);
  const Entry* find(int id) const;
  void set(int id, State state, Menu* menu = nullptr);
  void forget(int id);

  std::vector<Queued> queued_;
  std::vector<Entry> table_;
};

}  // namespace engine
