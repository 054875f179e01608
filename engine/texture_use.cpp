/*
 * Lists the textures a node tree refers to as sorted, distinct ids, gathered parent first.
 */
#include "engine/texture_use.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/texture_cache.h"

namespace engine {

namespace {

void collect(const Node& node, std::vector<const Texture*>& out) {
  node.appendTextures(out);
  for (const auto& child : node.children()) collect(*child, out);
}

}  // namespace

std::vector<std::uint64_t> textureIdsInUse(const Node& root) {
  std::vector<const Texture*> textures;
  collect(root, textures);
  std::vector<std::uint64_t> ids;
  ids.reserve(textures.size());
  for (const Texture* texture : textures) {
    // A Sprite built without a texture appends null.
    if (texture != nullptr) ids.push_back(texture->id);
  }
  // unique drops only neighbours, hence the sort: 7, 3, 7 becomes 3, 7.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

}  // namespace engine
