#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

namespace engine {
struct Texture;
}

namespace engine::sdl {

class SdlImageLoader;

// The GPU (or software) copies of the engine's textures, keyed by Texture::id. A texture not
// drawn for `kEvictFrames` frames is released and decoded again if it returns, so that the
// pictures of screens left behind do not pile up.
class SdlTextureCache {
 public:
  static constexpr std::uint64_t kEvictFrames = 240;

  SdlTextureCache(SDL_Renderer* renderer, SdlImageLoader& images)
      : renderer_(renderer), images_(images) {}
  ~SdlTextureCache() { clear(); }
  SdlTextureCache(const SdlTextureCache&) = delete;
  SdlTextureCache& operator=(const SdlTextureCache&) = delete;

  // Never null unless the renderer cannot make textures at all: a placeholder texture or
  // pixels that fail to decode give the checker image.
  SDL_Texture* get(const Texture& texture);
  // Advances the frame clock and releases what went unused.
  void endFrame();
  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    std::uint64_t last_used = 0;
  };
  SDL_Texture* checker();

  SDL_Renderer* renderer_;
  SdlImageLoader& images_;
  std::unordered_map<std::uint64_t, Entry> entries_;
  SDL_Texture* checker_ = nullptr;
  std::uint64_t frame_ = 0;
};

}  // namespace engine::sdl
