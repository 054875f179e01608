/*
 * Changes a node's position, scale or opacity over time, and chains or repeats such changes. The
 * simple actions record the node's state in start and blend from it in update, so start must come
 * first. Sequence and RepeatForever replace advance instead, passing the time one action leaves
 * over to the next action or round. The functions at the end build the actions and hand ownership
 * to the caller.
 */
#include "engine/actions.h"

#include "engine/node.h"

namespace engine {

void MoveTo::start(Node* target) {
  FiniteAction::start(target);
  from_ = target->position();
}

void MoveTo::update(float t) {
  // Only t of exactly 1 sets the target value itself, free of rounding; a t above 1 from an ease
  // must still overshoot through the formula below.
  if (t >= 1.0f && t <= 1.0f) {
    target_->setPosition(to_);
    return;
  }
  target_->setPosition(from_.x + (to_.x - from_.x) * t, from_.y + (to_.y - from_.y) * t);
}

void ScaleTo::start(Node* target) {
  FiniteAction::start(target);
  from_x_ = target->scaleX();
  from_y_ = target->scaleY();
}

void ScaleTo::update(float t) {
  if (t >= 1.0f && t <= 1.0f) {
    target_->setScale(to_x_, to_y_);
    return;
  }
  target_->setScale(from_x_ + (to_x_ - from_x_) * t, from_y_ + (to_y_ - from_y_) * t);
}

void FadeOut::start(Node* target) {
  FiniteAction::start(target);
  from_ = target->opacity();
}

void FadeOut::update(float t) {
  const float value = from_ * (1.0f - t);
  // Adding 0.5 rounds to the nearest step: from 255 at t 0.5, 127.5 becomes 128. Past t 1 the
  // value would turn negative, so it is held at 0.
  target_->setOpacity(t >= 1.0f ? 0 : static_cast<std::uint8_t>(value < 0 ? 0 : value + 0.5f));
}

namespace {
double totalDuration(const std::vector<std::unique_ptr<FiniteAction>>& actions) {
  double total = 0;
  for (const auto& a : actions) total += a->duration();
  return total;
}
}  // namespace

// The base is initialised before the member, so the durations are summed before the vector is
// moved away. No entry may be null.
Sequence::Sequence(std::vector<std::unique_ptr<FiniteAction>> actions)
    : FiniteAction(totalDuration(actions)), actions_(std::move(actions)) {}

void Sequence::start(Node* target) {
  FiniteAction::start(target);
  current_ = 0;
  current_started_ = false;
  // The first action captures its state now, as if it had been run on its own.
  if (!actions_.empty()) {
    actions_[0]->start(target);
    current_started_ = true;
  }
}

double Sequence::advance(double dt) {
  double left = dt;
  while (current_ < actions_.size()) {
    FiniteAction& action = *actions_[current_];
    if (!current_started_) {
      // Later actions start only when their turn comes, so a second move sets out from where the
      // first one ended.
      action.start(target_);
      current_started_ = true;
    }
    // With actions of 1 and 2 seconds, a first step of 1.5 finishes the first and puts 0.5 into
    // the second.
    left = action.advance(left);
    if (!action.isDone()) return 0;
    ++current_;
    current_started_ = false;
  }
  return left;
}

void Sequence::update(float t) {
  // Eased sequences: play forward to the time that `t` stands for.
  const double goal = static_cast<double>(t) * duration();
  double passed = 0;
  for (std::size_t i = 0; i < current_; ++i) passed += actions_[i]->duration();
  if (current_ < actions_.size()) passed += actions_[current_]->elapsed();
  // With durations 1 and 3, t 0.5 means 2 seconds; if 1.4 have been played, 0.6 more follow. A t
  // that falls back changes nothing, as actions are not played in reverse.
  if (goal > passed) advance(goal - passed);
}

void RepeatForever::start(Node* target) {
  Action::start(target);
  action_->start(target);
}

double RepeatForever::advance(double dt) {
  double left = action_->advance(dt);
  // Restart as often as the leftover time allows; a zero-length action restarts once a step.
  while (action_->isDone()) {
    // Starting again captures the node's present state, so a repeated MoveTo sets out from the
    // place it has already reached.
    action_->start(target_);
    // A zero-length action uses up no time, so without the duration test this loop would never
    // end. For a 1 second action, a first step of 2.5 restarts it twice and leaves it at 0.5.
    if (left <= 0 || action_->duration() <= 0) break;
    left = action_->advance(left);
  }
  return 0;
}

std::unique_ptr<FiniteAction> moveTo(double duration, Point to) {
  return std::make_unique<MoveTo>(duration, to);
}
std::unique_ptr<FiniteAction> scaleTo(double duration, float scale) {
  return std::make_unique<ScaleTo>(duration, scale, scale);
}
std::unique_ptr<FiniteAction> scaleTo(double duration, float sx, float sy) {
  return std::make_unique<ScaleTo>(duration, sx, sy);
}
std::unique_ptr<FiniteAction> fadeOut(double duration) {
  return std::make_unique<FadeOut>(duration);
}
std::unique_ptr<FiniteAction> sequence(std::unique_ptr<FiniteAction> first,
                                       std::unique_ptr<FiniteAction> second) {
  std::vector<std::unique_ptr<FiniteAction>> actions;
  actions.push_back(std::move(first));
  actions.push_back(std::move(second));
  return std::make_unique<Sequence>(std::move(actions));
}
std::unique_ptr<FiniteAction> sequence(std::vector<std::unique_ptr<FiniteAction>> actions) {
  return std::make_unique<Sequence>(std::move(actions));
}
std::unique_ptr<Action> repeatForever(std::unique_ptr<FiniteAction> action) {
  return std::make_unique<RepeatForever>(std::move(action));
}

}  // namespace engine
