#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Node;

// The ids of the textures that `root` and every node below it draw with, hidden nodes
// included (they may be shown later): sorted, each once.
std::vector<std::uint64_t> textureIdsInUse(const Node& root);

}  // namespace engine
