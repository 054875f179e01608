#pragma once

#include <cstddef>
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

 private:
  struct Entry {
    Node* target;
    std::unique_ptr<Action> action;
  };
  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // actions run while an update is in progress
  bool updating_ = false;
};

}  // namespace engine
