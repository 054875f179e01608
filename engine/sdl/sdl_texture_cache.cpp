#include "engine/sdl/sdl_texture_cache.h"

#include "engine/log.h"
#include "engine/sdl/sdl_image_loader.h"
#include "engine/texture_cache.h"

namespace engine::sdl {

SDL_Texture* SdlTextureCache::checker() {
  if (checker_ == nullptr) {
    SDL_Surface* surface = SdlImageLoader::makeChecker(static_cast<int>(kPlaceholderImageSize));
    if (surface != nullptr) {
      checker_ = SDL_CreateTextureFromSurface(renderer_, surface);
      SDL_FreeSurface(surface);
    }
  }
  return checker_;
}

SDL_Texture* SdlTextureCache::get(const Texture& texture) {
  auto found = entries_.find(texture.id);
  if (found != entries_.end()) {
    found->second.last_used = frame_;
    return found->second.texture != nullptr ? found->second.texture : checker();
  }
  SDL_Surface* surface = nullptr;
  if (!texture.placeholder) {
    surface = texture.bytes.empty() ? images_.takeDecoded(texture.path)
                                    : SdlImageLoader::decodeMemory(texture.bytes);
  }
  SDL_Texture* made = nullptr;
  if (surface != nullptr) {
    made = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (made == nullptr)
      log("sdl: cannot make a texture of '%s': %s", texture.name.c_str(), SDL_GetError());
  }
  if (made != nullptr) SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
  entries_[texture.id] = {made, frame_};
  return made != nullptr ? made : checker();
}

void SdlTextureCache::endFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;  // sweep once a second
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.last_used > kEvictFrames) {
      if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlTextureCache::clear() {
  for (auto& [id, entry] : entries_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
  }
  entries_.clear();
  if (checker_ != nullptr) SDL_DestroyTexture(checker_);
  checker_ = nullptr;
}

}  // namespace engine::sdl
