/*
 * Declares the ready-made actions and the functions that build them. The three simple ones supply
 * only start and update and leave timing to FiniteAction, while Sequence and RepeatForever own
 * other actions and drive them through their own advance. Each object holds the progress of one
 * run on one target, so it cannot serve two nodes at once.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/action.h"
#include "engine/geometry.h"

namespace engine {

// Moves in a straight line from wherever the target stands at start to a fixed position, not by an
// offset.
class MoveTo : public FiniteAction {
 public:
  MoveTo(double duration, Point to) : FiniteAction(duration), to_(to) {}
  void start(Node* target) override;
  void update(float t) override;
  const char* name() const override { return "MoveTo"; }

 private:
  Point from_;
  Point to_;
};

// Scales both axes independently, from the scale found at start to the given absolute factors.
class ScaleTo : public FiniteAction {
 public:
  ScaleTo(double duration, float sx, float sy) : FiniteAction(duration), to_x_(sx), to_y_(sy) {}
  void start(Node* target) override;
  void update(float t) override;
  const char* name() const override { return "ScaleTo"; }

 private:
  float from_x_ = 1, from_y_ = 1;
  float to_x_, to_y_;
};

// Fades from the opacity found at start, so a half-transparent node does not jump to opaque first.
class FadeOut : public FiniteAction {
 public:
  explicit FadeOut(double duration) : FiniteAction(duration) {}
  void start(Node* target) override;
  void update(float t) override;
  const char* name() const override { return "FadeOut"; }

 private:
  float from_ = 255;
};

// Runs its actions one after another; time left over by one goes to the next in the same step.
class Sequence : public FiniteAction {
 public:
  explicit Sequence(std::vector<std::unique_ptr<FiniteAction>> actions);
  void start(Node* target) override;
  double advance(double dt) override;
  // Judged by position in the list, as this class's advance does not touch the base's done flag;
  // an empty sequence is therefore done from the outset.
  bool isDone() const override { return current_ >= actions_.size(); }
  void update(float t) override;
  const char* name() const override { return "Sequence"; }

 private:
  std::vector<std::unique_ptr<FiniteAction>> actions_;
  // Index of the action in progress; equals the list's size once all have finished.
  std::size_t current_ = 0;
  // Makes sure the current action is started once, even when it spans many steps.
  bool current_started_ = false;
};

// Restarts its action whenever it finishes, for ever.
class RepeatForever : public Action {
 public:
  explicit RepeatForever(std::unique_ptr<FiniteAction> action) : action_(std::move(action)) {}
  void start(Node* target) override;
  double advance(double dt) override;
  // It never finishes by itself, so it runs until it is removed.
  bool isDone() const override { return false; }
  const char* name() const override { return "RepeatForever"; }

 private:
  std::unique_ptr<FiniteAction> action_;
};

std::unique_ptr<FiniteAction> moveTo(double duration, Point to);
// Uses the one factor for both axes.
std::unique_ptr<FiniteAction> scaleTo(double duration, float scale);
std::unique_ptr<FiniteAction> scaleTo(double duration, float sx, float sy);
std::unique_ptr<FiniteAction> fadeOut(double duration);
std::unique_ptr<FiniteAction> sequence(std::unique_ptr<FiniteAction> first,
                                       std::unique_ptr<FiniteAction> second);
std::unique_ptr<FiniteAction> sequence(std::vector<std::unique_ptr<FiniteAction>> actions);
std::unique_ptr<Action> repeatForever(std::unique_ptr<FiniteAction> action);

}  // namespace engine
