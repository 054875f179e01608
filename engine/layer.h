#pragma once

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/touch.h"

namespace engine {

class Inspector;

// A screen: receives the touches no menu claimed, as a set per phase, while touch delivery
// is on.
class Layer : public Node {
 public:
  virtual bool init() { return true; }

  void setTouchEnabled(bool enabled) { touch_enabled_ = enabled; }
  bool isTouchEnabled() const { return touch_enabled_; }

  virtual void touchesBegan(const std::vector<Touch>&) {}
  virtual void touchesMoved(const std::vector<Touch>&) {}
  virtual void touchesEnded(const std::vector<Touch>&) {}

  // The screen's class name, for traces and dumps.
  virtual std::string className() const { return "Layer"; }
  // Writes the screen's own state (fields, named nodes) for dumps; nothing by default.
  virtual void describe(Inspector&) const {}
  const char* kind() const override { return "Layer"; }

 private:
  bool touch_enabled_ = false;
};

}  // namespace engine
