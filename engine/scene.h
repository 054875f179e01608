#pragma once

#include <memory>

#include "engine/node.h"

namespace engine {

class Layer;

// The root of a screen's tree: an empty node holding one layer.
class Scene : public Node {
 public:
  static std::unique_ptr<Scene> create() { return std::make_unique<Scene>(); }
  // The first layer among the children, or null.
  Layer* layer() const;
  const char* kind() const override { return "Scene"; }
};

}  // namespace engine
