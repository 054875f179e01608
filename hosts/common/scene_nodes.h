#pragma once

#include <string_view>

#include "engine/geometry.h"

namespace engine {
class Node;
}

namespace hosts {

// The latest added node named `name` at or below `root` (depth first, in the order added),
// or null. Screens name their nodes after their fields, so a host finds a button by name.
const engine::Node* latestNamed(const engine::Node* root, std::string_view name);

// The centre of `node`'s content in view pixels (origin top left) of a view of `view`'s size:
// the point a finger taps to press it.
engine::Point viewCentre(const engine::Node& node, engine::Size view);

}  // namespace hosts
