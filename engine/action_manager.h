#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;
class Scene;

// Runs every action of every node. Actions added during a frame take their first step in the
// next one; finished actions are dropped at once, so they cost nothing afterwards.
class ActionManager {
 public:
  void add(Node* target, std::unique_ptr<Action> action);
  void removeAll(Node* target);
  std::size_t count(const Node* target) const;
  std::size_t size() const { return entries_.size(); }
  // Advances every action by `dt`, except those whose target lies in `frozen` (may be null).
  void update(double dt, const Scene* frozen);
  void clear();
  // Things added while frame `frame` is in progress wait for the next frame.
  void beginFrame(std::uint64_t frame) { frame_ = frame; }
  void setInFrame(bool in_frame) { in_frame_ = in_frame; }

 private:
  struct Entry {
    Node* target;
    std::unique_ptr<Action> action;
    std::uint64_t born_frame;  // 0 when added between frames
  };
  std::vector<Entry> entries_;
  std::uint64_t frame_ = 0;
  bool in_frame_ = false;
  bool updating_ = false;
};

}  // namespace engine
