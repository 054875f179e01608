#pragma once

#include <memory>

namespace engine {

class Node;

// Something that changes a node over time. The action manager starts it on its target when
// it is run, then advances it once per frame until it is done.
class Action {
 public:
  virtual ~Action() = default;
  // Captures the target's starting state.
  virtual void start(Node* target) { target_ = target; }
  // Advances by `dt` seconds; returns the part of `dt` left over after the action finished
  // (0 while it is still running), so sequences pass it on.
  virtual double advance(double dt) = 0;
  virtual bool isDone() const = 0;
  // For dumps.
  virtual const char* name() const = 0;
  Node* target() const { return target_; }

 protected:
  Node* target_ = nullptr;
};

// An action with a fixed duration, driven by `update(t)` with t running from 0 to 1. It ends
// exactly at t = 1, so every value lands on its target; a zero duration ends in the first step.
class FiniteAction : public Action {
 public:
  explicit FiniteAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
  void start(Node* target) override;
  double advance(double dt) override;
  bool isDone() const override { return done_; }
  double duration() const { return duration_; }
  double elapsed() const { return elapsed_; }
  // Sets the state at progress t in [0, 1] (eases pass values outside it).
  virtual void update(float t) = 0;

 private:
  double duration_;
  double elapsed_ = 0;
  bool done_ = false;
};

}  // namespace engine
