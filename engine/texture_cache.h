#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

// Side of the visible checker image that stands in for a missing or unreadable image.
inline constexpr float kPlaceholderImageSize = 64;

struct Texture {
  std::string name;                 // the name the game asked for
  std::string path;                 // resolved file path; empty for placeholders and data
  Size size;                        // pixel size
  bool placeholder = false;         // true: draw the checker image
  std::vector<std::uint8_t> bytes;  // image file bytes for textures made from memory
  std::uint64_t id = 0;             // stable identity for backends' own caches
};

// Resolves image names inside the asset root, reads their sizes once and hands out textures
// that live as long as the cache (that is, as long as the engine is installed).
class TextureCache {
 public:
  // Never null: a missing, unreadable or refused image yields a placeholder texture.
  const Texture* get(const std::string& name);
  // A texture from the bytes of an image file (a particle file's embedded image).
  const Texture* addImageData(const std::string& name, std::vector<std::uint8_t> bytes);
  std::size_t count() const { return textures_.size(); }

 private:
  std::map<std::string, std::unique_ptr<Texture>> textures_;
  std::uint64_t next_id_ = 1;
};

}  // namespace engine
