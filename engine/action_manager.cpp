/*
 * Steps the stored actions in the order they were added and drops those that finish. A null target
 * marks an entry as dead, and each node's action_count_ follows its live entries.
 */
#include "engine/action_manager.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/node.h"

namespace engine {

// Only stores the action; nothing here calls start, which must have run before the first advance.
void ActionManager::add(Node* target, std::unique_ptr<Action> action) {
  ++target->action_count_;
  // An action added during frame 7 is stamped 7, so that frame's update passes over it and frame 8
  // steps it.
  entries_.push_back({target, std::move(action), in_frame_ ? frame_ : 0});
}

void ActionManager::removeAll(Node* target) {
  for (Entry& e : entries_) {
    if (e.target == target) {
      e.target = nullptr;
      --target->action_count_;
    }
  }
  // During an update, erasing would shift the entries the loop is indexing, so they are only
  // marked.
  if (!updating_) {
    std::erase_if(entries_, [](const Entry& e) { return e.target == nullptr; });
  }
}

std::size_t ActionManager::count(const Node* target) const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [target](const Entry& e) { return e.target == target; }));
}

void ActionManager::update(double dt, const Scene* frozen) {
  updating_ = true;
  bool any_gone = false;
  // Actions started during this update wait for the next frame, so the size is fixed here.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (e.target == nullptr) {
      any_gone = true;
      continue;
    }
    if (in_frame_ && e.born_frame == frame_) continue;
    // A frozen action keeps its elapsed time and later goes on from there.
    if (frozen != nullptr && e.target->scene() == frozen) continue;
    e.action->advance(dt);
    if (e.action->isDone()) {
      --e.target->action_count_;
      e.target = nullptr;
      any_gone = true;
    }
  }
  updating_ = false;
  if (any_gone) std::erase_if(entries_, [](const Entry& e) { return e.target == nullptr; });
}

void ActionManager::clear() {
  for (Entry& e : entries_) {
    if (e.target != nullptr) --e.target->action_count_;
  }
  entries_.clear();
}

}  // namespace engine
