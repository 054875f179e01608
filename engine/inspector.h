#pragma once

#include <span>

#include "engine/geometry.h"

namespace engine {

class Node;

// Receives a screen's fields as values, each under the field's own name: a number, a point, a
// size, a node (null for none), or an array of numbers or of nodes. Hosts read a running
// screen through it for their dumps and state reports; the screen describes itself in the
// order its fields are declared.
class Inspector {
 public:
  virtual ~Inspector() = default;
  virtual void field(const char* name, int value) = 0;
  virtual void field(const char* name, double value) = 0;
  virtual void field(const char* name, Point value) = 0;
  virtual void field(const char* name, Size value) = 0;
  virtual void field(const char* name, const Node* node) = 0;
  virtual void field(const char* name, std::span<const int> values) = 0;
  virtual void field(const char* name, std::span<const Node* const> nodes) = 0;
};

}  // namespace engine
