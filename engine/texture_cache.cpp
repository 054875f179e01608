#include "engine/texture_cache.h"

#include "engine/asset_path.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"

namespace engine {

const Texture* TextureCache::get(const std::string& name) {
  auto found = textures_.find(name);
  if (found != textures_.end()) return found->second.get();

  auto texture = std::make_unique<Texture>();
  texture->name = name;
  texture->id = next_id_++;
  std::string path;
  Size size;
  ImageLoader* loader = installed() ? platform().images : nullptr;
  // A refused name has already been logged by the path check: one line per problem.
  const bool allowed =
      resolveAssetPath(installed() ? config().asset_root : std::string(), name, path);
  if (allowed && loader != nullptr && loader->imageSize(path, size) && size.width > 0 &&
      size.height > 0) {
    texture->path = path;
    texture->size = size;
  } else {
    if (allowed) {
      log("texture: cannot load '%s', using a %gx%g placeholder", name.c_str(),
          static_cast<double>(kPlaceholderImageSize), static_cast<double>(kPlaceholderImageSize));
    }
    texture->placeholder = true;
    texture->size = {kPlaceholderImageSize, kPlaceholderImageSize};
  }
  const Texture* raw = texture.get();
  textures_.emplace(name, std::move(texture));
  return raw;
}

const Texture* TextureCache::addImageData(const std::string& name,
                                          std::vector<std::uint8_t> bytes) {
  auto found = textures_.find(name);
  if (found != textures_.end()) return found->second.get();
  auto texture = std::make_unique<Texture>();
  texture->name = name;
  texture->id = next_id_++;
  Size size;
  ImageLoader* loader = installed() ? platform().images : nullptr;
  if (loader != nullptr && loader->imageSizeFromMemory(bytes, size) && size.width > 0 &&
      size.height > 0) {
    texture->size = size;
    texture->bytes = std::move(bytes);
  } else {
    log("texture: embedded image '%s' is unreadable, using a placeholder", name.c_str());
    texture->placeholder = true;
    texture->size = {kPlaceholderImageSize, kPlaceholderImageSize};
  }
  const Texture* raw = texture.get();
  textures_.emplace(name, std::move(texture));
  return raw;
}

}  // namespace engine
