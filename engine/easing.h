#pragma once

#include <memory>

#include "engine/action.h"

namespace engine {

// The back in-out curve: overshoots below 0 early and above 1 late, with the overshoot
// 1.70158 scaled by 1.525 as usual for the in-out form.
float backInOut(float t);

// Wraps an action and feeds it eased progress; the duration is the wrapped action's.
class EaseAction : public FiniteAction {
 public:
  explicit EaseAction(std::unique_ptr<FiniteAction> inner)
      : FiniteAction(inner->duration()), inner_(std::move(inner)) {}
  void start(Node* target) override;
  void update(float t) override { inner_->update(ease(t)); }

 protected:
  virtual float ease(float t) const = 0;

 private:
  std::unique_ptr<FiniteAction> inner_;
};

class EaseBackInOut : public EaseAction {
 public:
  using EaseAction::EaseAction;
  const char* name() const override { return "EaseBackInOut"; }

 protected:
  float ease(float t) const override { return backInOut(t); }
};

// The plain bounce ease: a named wrapper that leaves the wrapped action's timing linear.
class EaseBounce : public EaseAction {
 public:
  using EaseAction::EaseAction;
  const char* name() const override { return "EaseBounce"; }

 protected:
  float ease(float t) const override { return t; }
};

std::unique_ptr<FiniteAction> easeBackInOut(std::unique_ptr<FiniteAction> action);
std::unique_ptr<FiniteAction> easeBounce(std::unique_ptr<FiniteAction> action);

}  // namespace engine
