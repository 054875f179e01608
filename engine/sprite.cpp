/*
 * Turns a cached texture into one image item per draw: the file name goes through the shared
 * texture cache, which owns the texture, and the sprite keeps just the pointer.
 */
#include "engine/sprite.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/render_list.h"
#include "engine/texture_cache.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
  return std::make_unique<Sprite>(textures().get(file));
}

Sprite::Sprite(const Texture* texture) : texture_(texture) {
  setContentSize(texture != nullptr ? texture->size : Size{});
}

void Sprite::setTexture(const std::string& file) {
  texture_ = textures().get(file);
}

void Sprite::draw(RenderList& list, const Transform& world) const {
  RenderItem item;
  item.kind = RenderItem::Kind::Image;
  const Size content = contentSize();
  item.center = world.apply({content.width * 0.5f, content.height * 0.5f});
  // A mirrored sprite has a negative scale; the size stays positive: 40 wide at -0.5 gives 20.
  item.size = {content.width * std::fabs(world.sx), content.height * std::fabs(world.sy)};
  item.opacity = opacity();
  item.color = color();
  item.texture = texture_;
  list.push(item);
}

}  // namespace engine
