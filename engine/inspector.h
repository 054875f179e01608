#pragma once

#include <string>

namespace engine {

class Node;

// Receives a screen's state for dumps: named values and named nodes.
class Inspector {
 public:
  virtual ~Inspector() = default;
  virtual void field(const char* name, int value) = 0;
  virtual void field(const char* name, double value) = 0;
  virtual void field(const char* name, const std::string& value) = 0;
  virtual void node(const char* name, const Node* node) = 0;
};

}  // namespace engine
