/*
 * Makes one Texture record per name, from a file or from an image's bytes. The loader is asked
 * only for the size here; the path or the bytes stay in the record for decoding. Both ways in
 * share one map and one id counter, so the first call for a name decides what later calls get.
 * Failures are stored as placeholders too, which keeps a missing image from being read and logged
 * again.
 */
#include "engine/texture_cache.h"

#include "engine/asset_path.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"

namespace engine {

namespace {

// The one log line for an image that cannot be used (`embedded`: a particle file's image).
void logRefused(ImageRead read, bool embedded, const std::string& name, Size claimed) {
  const double side = static_cast<double>(kPlaceholderImageSize);
  if (read == ImageRead::TooLarge) {
    log("texture: %s'%s' is %gx%g pixels, more than %u a side; using a %gx%g placeholder",
        embedded ? "embedded image " : "", name.c_str(), static_cast<double>(claimed.width),
        static_cast<double>(claimed.height), static_cast<unsigned>(kMaxImageSide), side, side);
  } else if (embedded) {
    log("texture: embedded image '%s' is unreadable, using a placeholder", name.c_str());
  } else {
    log("texture: cannot load '%s', using a %gx%g placeholder", name.c_str(), side, side);
  }
}

// An image read without error but with a zero side is refused too, and logged as one that cannot
// be loaded.
bool usable(ImageRead read, Size size) {
  return read == ImageRead::Ok && size.width > 0 && size.height > 0;
}

}  // namespace

const Texture* TextureCache::get(const std::string& name) {
  auto found = textures_.find(name);
  if (found != textures_.end()) return found->second.get();

  auto texture = std::make_unique<Texture>();
  texture->name = name;
  texture->id = next_id_++;
  std::string path;
  Size size;
  // With no engine installed there is no loader, and the name is stored as a placeholder.
  ImageLoader* loader = installed() ? platform().images : nullptr;
  // A refused name has already been logged by the path check: one line per problem.
  const bool allowed =
      resolveAssetPath(installed() ? config().asset_root : std::string(), name, path);
  const ImageRead read =
      allowed && loader != nullptr ? loader->imageSize(path, size) : ImageRead::Unreadable;
  if (usable(read, size)) {
    texture->path = path;
    texture->size = size;
  } else {
    if (allowed) logRefused(read, false, name, size);
    texture->placeholder = true;
    texture->size = {kPlaceholderImageSize, kPlaceholderImageSize};
  }
  // Taken before the move. The map holds a unique_ptr, so the Texture keeps its address as other
  // names are added.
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
  const ImageRead read =
      loader != nullptr ? loader->imageSizeFromMemory(bytes, size) : ImageRead::Unreadable;
  if (usable(read, size)) {
    texture->size = size;
    // There is no path to read again, so the bytes move into the texture.
    texture->bytes = std::move(bytes);
  } else {
    logRefused(read, true, name, size);
    texture->placeholder = true;
    texture->size = {kPlaceholderImageSize, kPlaceholderImageSize};
  }
  const Texture* raw = texture.get();
  textures_.emplace(name, std::move(texture));
  return raw;
}

}  // namespace engine
