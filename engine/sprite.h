#pragma once

#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

struct Texture;

// An image from the texture cache. Its content size is the image's pixel size.
class Sprite : public Node {
 public:
  // Never null: a missing image gives the cache's placeholder texture (and a log line).
  static std::unique_ptr<Sprite> create(const std::string& file);
  explicit Sprite(const Texture* texture);

  // Swaps the image for another file through the cache. The sprite's rectangle (its content
  // size), position and scale stay as they are.
  void setTexture(const std::string& file);
  const Texture* texture() const { return texture_; }
  const char* kind() const override { return "Sprite"; }
  void appendTextures(std::vector<const Texture*>& out) const override { out.push_back(texture_); }

 protected:
  void draw(RenderList& list, const Transform& world) const override;

 private:
  const Texture* texture_;
};

}  // namespace engine
