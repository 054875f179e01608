/*
 * Keeps every node's timers in one vector and fires the due ones from update(). While update()
 * runs, unscheduling only marks a timer dead, and the sweep at its end erases the dead ones, so
 * indexes hold while callbacks run. Each change of a timer's alive state is matched by the
 * target's own timer count. Lookups skip dead timers, so a key is free again as soon as its timer
 * is unscheduled.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/node.h"
#include "engine/time.h"

namespace engine {

Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) {
  for (Timer& t : timers_) {
    if (t.alive && t.target == target && t.key == key) return &t;
  }
  return nullptr;
}

const Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) const {
  for (const Timer& t : timers_) {
    if (t.alive && t.target == target && t.key == key) return &t;
  }
  return nullptr;
}

void Scheduler::schedule(Node* target, std::string key, std::function<void()> callback,
                         double interval, bool once) {
  if (target == nullptr || !callback) return;
  // A pending timer with the same identity stays as it is: no second run, no new deadline.
  if (find(target, key) != nullptr) return;
  // A timer made outside a frame gets birth frame 0; one made inside carries the current number,
  // which update() compares to hold it back.
  Timer timer{target, std::move(key), std::move(callback),   interval < 0 ? 0 : interval, 0,
              once,   true,           in_frame_ ? frame_ : 0};
  timers_.push_back(std::move(timer));
  ++target->timer_count_;
}

void Scheduler::unschedule(Node* target, const std::string& key) {
  if (Timer* t = find(target, key)) {
    t->alive = false;
    --target->timer_count_;
  }
  if (!updating_) std::erase_if(timers_, [](const Timer& t) { return !t.alive; });
}

void Scheduler::unscheduleAll(Node* target) {
  for (Timer& t : timers_) {
    if (t.alive && t.target == target) {
      t.alive = false;
      --target->timer_count_;
    }
  }
  if (!updating_) std::erase_if(timers_, [](const Timer& t) { return !t.alive; });
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
  return find(target, key) != nullptr;
}

std::size_t Scheduler::size() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.alive; }));
}

void Scheduler::update(double dt, const Scene* frozen) {
  updating_ = true;
  // Timers created by callbacks during this update first count in the next frame.
  const std::size_t n = timers_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Timer& t = timers_[i];
    // Dead timers are skipped before their target is touched.
    if (!t.alive || (in_frame_ && t.born_frame == frame_)) continue;
    if (frozen != nullptr && t.target->scene() == frozen) continue;
    t.elapsed += dt;
    // The tolerance lets a sum of frame times that falls just short of the interval through
    // rounding still fire.
    if (t.elapsed + kTimeEpsilon < t.interval) continue;
    // A one-shot dies before its callback runs, so the callback can schedule the same key again.
    if (t.once) {
      t.alive = false;
      --t.target->timer_count_;
    } else {
      // The overshoot carries over: with interval 0.5 and steps of 0.2, it fires at 0.6 and keeps
      // 0.1. A timer fires at most once per update, however long the step.
      t.elapsed = t.interval > 0 ? t.elapsed - t.interval : 0;
    }
    // The callback may schedule timers (the vector may grow), so call a copy.
    std::function<void()> callback = t.callback;
    callback();
  }
  updating_ = false;
  std::erase_if(timers_, [](const Timer& t) { return !t.alive; });
}

double Scheduler::nextDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const Timer& t : timers_) {
    if (t.alive) due = std::min(due, std::max(t.interval - t.elapsed, 0.0));
  }
  return due;
}

void Scheduler::clear() {
  for (Timer& t : timers_) {
    if (t.alive) --t.target->timer_count_;
  }
  timers_.clear();
}

}  // namespace engine
