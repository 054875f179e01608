#pragma once

#include "engine/geometry.h"

namespace engine {
class Node;
}

namespace screens {

// Every layout is written in a 1024 × 768 design space and stretched to the window.
struct DesignSpace {
  float scaleX = 1;
  float scaleY = 1;

  // Reads the director's window size: scaleX = width / 1024, scaleY = height / 768.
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
