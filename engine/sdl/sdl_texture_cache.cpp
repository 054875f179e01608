#include "engine/sdl/sdl_texture_cache.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/sdl/sdl_image_loader.h"
#include "engine/sdl/sdl_readable_texture.h"
#include "engine/texture_cache.h"

namespace engine::sdl {

void SdlTextureCache::setExaminePixels(bool examine) {
  if (examine == examine_) return;
  clear();  // textures made the other way go
  examine_ = examine;
}

void SdlTextureCache::setReadable(bool readable) {
  if (readable == readable_) return;
  clear();
  readable_ = readable;
}

CachedImage SdlTextureCache::make(SDL_Surface* decoded, const char* name) {
  CachedImage image;
  if (examine_) image.traits = examinePixels(decoded);
  SDL_Surface* source = decoded;
  if (image.traits.uniform) {
    // One pixel of the colour stands in for the whole image: rotated draws stretch it, all
    // others fill a rectangle and never touch it.
    source = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (source != nullptr) {
      const SDL_Color c = image.traits.colour;
      SDL_FillRect(source, nullptr, SDL_MapRGBA(source->format, c.r, c.g, c.b, c.a));
    }
  } else if (image.traits.opaque) {
    // Without an alpha channel the texture takes the output's own layout: an unblended copy
    // is a copy of rows, and a faded one blends by one alpha instead of reading each pixel's.
    source = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB888, 0);
  }
  if (source != decoded) {
    // The decoded pixels go before the texture is made: two full copies at most, not three.
    SDL_FreeSurface(decoded);
  }
  if (source != nullptr) {
    image.texture = readable_ ? makeReadableTexture(renderer_, source)
                              : SDL_CreateTextureFromSurface(renderer_, source);
  }
  if (source != nullptr) SDL_FreeSurface(source);
  if (image.texture == nullptr) {
    log("sdl: cannot make a texture of '%s': %s", name, SDL_GetError());
  } else {
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
  }
  return image;
}

const CachedImage& SdlTextureCache::checker() {
  if (checker_.texture == nullptr) {
    if (SDL_Surface* surface =
            SdlImageLoader::makeChecker(static_cast<int>(kPlaceholderImageSize))) {
      checker_ = make(surface, "placeholder");
    }
  }
  return checker_;
}

const CachedImage& SdlTextureCache::get(const Texture& texture, std::uint64_t frame) {
  auto found = entries_.find(texture.id);
  if (found == entries_.end()) {
    SDL_Surface* surface = nullptr;
    if (!texture.placeholder) {
      surface = texture.bytes.empty() ? SdlImageLoader::decode(texture.path)
                                      : SdlImageLoader::decodeMemory(texture.bytes);
    }
    Entry entry;
    if (surface != nullptr) {
      entry.image = make(surface, texture.name.c_str());
    }
    found = entries_.emplace(texture.id, entry).first;
  }
  found->second.last_used = frame;
  return found->second.image.texture != nullptr ? found->second.image : checker();
}

bool SdlTextureCache::holds(const Texture& texture) const {
  return entries_.count(texture.id) != 0;
}

void SdlTextureCache::sweep(std::uint64_t frame) {
  if (!age_.sweepDue(frame)) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (CacheAge::unused(frame, it->second.last_used)) {
      if (it->second.image.texture != nullptr) SDL_DestroyTexture(it->second.image.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlTextureCache::releaseExcept(const std::vector<std::uint64_t>& keep) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!std::binary_search(keep.begin(), keep.end(), it->first)) {
      if (it->second.image.texture != nullptr) SDL_DestroyTexture(it->second.image.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlTextureCache::clear() {
  for (auto& [id, entry] : entries_) {
    if (entry.image.texture != nullptr) SDL_DestroyTexture(entry.image.texture);
  }
  entries_.clear();
  if (checker_.texture != nullptr) SDL_DestroyTexture(checker_.texture);
  checker_ = CachedImage{};
}

}  // namespace engine::sdl
