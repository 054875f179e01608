/*
 * Searches a node tree by name and turns a node's centre from world coordinates into view pixels.
 */
#include "hosts/common/scene_nodes.h"

#include "engine/node.h"

namespace hosts {

const engine::Node* latestNamed(const engine::Node* root, std::string_view name) {
  const engine::Node* found = root->name() == name ? root : nullptr;
  for (const auto& child : root->children()) {
    // Each later match replaces the one before, so a match below a node also wins over the node
    // itself.
    if (const engine::Node* n = latestNamed(child.get(), name)) found = n;
  }
  return found;
}

engine::Point viewCentre(const engine::Node& node, engine::Size view) {
  const engine::Size content = node.contentSize();
  const engine::Point centre =
      node.nodeToWorld().apply({content.width * 0.5f, content.height * 0.5f});
  return {centre.x, view.height - centre.y};
}

}  // namespace hosts
