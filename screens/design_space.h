#pragma once

#include "engine/geometry.h"

namespace engine {
class Node;
}

namespace screens {

// The design space every layout is written in: 1024 × 768 units, origin bottom left. Hosts
// open their window at this size unless told otherwise.
inline constexpr engine::Size kDesignSize{1024, 768};

// Every layout is written in the design space and stretched to the window.
struct DesignSpace {
  float scaleX = 1;
  float scaleY = 1;

  // The factors for a window: scaleX = width / 1024, scaleY = height / 768.
  static DesignSpace fromWindow(engine::Size window);

  // The window point of design point (x, y).
  engine::Point point(float x, float y) const;
  // Places a node's centre at a design point and scales it by scaleX and scaleY.
  void place(engine::Node* node, float x, float y) const;
  // One uniform factor for animations that scale a node on both axes at once.
  float meanScale() const { return (scaleX + scaleY) * 0.5f; }
  // Two 0.1 s scale-tos, to mean × f and back to mean; stops nothing already running.
  void pressFeedback(engine::Node* node, float f) const;
};

}  // namespace screens
