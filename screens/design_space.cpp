#include "screens/design_space.h"

#include "engine/actions.h"
#include "engine/node.h"

namespace screens {

// The horizontal factor is a multiplication by the exact reciprocal of the design width.
static_assert(0.0009765625f * kDesignSize.width == 1.0f);

DesignSpace DesignSpace::fromWindow(engine::Size window) {
  DesignSpace space;
  space.scaleX = window.width * 0.0009765625f;
  space.scaleY = window.height / kDesignSize.height;
  return space;
}

engine::Point DesignSpace::point(float x, float y) const {
  return {x * scaleX, y * scaleY};
}

void DesignSpace::place(engine::Node* node, float x, float y) const {
  node->setPosition(point(x, y));
  node->setScale(scaleX, scaleY);
}

void DesignSpace::pressFeedback(engine::Node* node, float f) const {
  node->runAction(
      engine::sequence(engine::scaleTo(0.1, meanScale() * f), engine::scaleTo(0.1, meanScale())));
}

}  // namespace screens
