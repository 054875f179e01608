#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/sdl/sdl_cache_age.h"
#include "engine/sdl/sdl_image_traits.h"
#include "engine/sdl/sdl_scaled_blit.h"

namespace engine {
struct Texture;
}

namespace engine::sdl {

// A texture as the renderer draws it: the SDL texture and what its pixels allow. An opaque
// image's texture has no alpha channel, so that copying it unblended is a copy of rows.
struct CachedImage {
  SDL_Texture* texture = nullptr;  // an image of one colour keeps a single pixel of it
  ImageTraits traits;
  // A readable texture's pixels, for the renderer's own blit (null otherwise): a software
  // texture keeps its pixels where they are for as long as it lives.
  BlitSource pixels;
};

// The GPU (or software) copies of the engine's textures, keyed by Texture::id, made when a
// quad first needs them. A texture not drawn for a while (CacheAge) is released and decoded
// again if it returns, so that the pictures of screens left behind do not pile up.
class SdlTextureCache {
 public:
  explicit SdlTextureCache(SDL_Renderer* renderer);
  ~SdlTextureCache() { clear(); }
  SdlTextureCache(const SdlTextureCache&) = delete;
  SdlTextureCache& operator=(const SdlTextureCache&) = delete;

  // The texture drawn in frame `frame`. Its SDL texture is null only when the renderer
  // cannot make textures at all: a placeholder or pixels that fail to decode give the
  // checker image.
  const CachedImage& get(const Texture& texture, std::uint64_t frame);
  // On (the default): each image's pixels are examined when its texture is made, and
  // opaque ones are kept without an alpha channel. Off: every texture keeps its alpha
  // channel and has no traits. Changing it releases every texture.
  void setExaminePixels(bool examine);
  // On: textures are made so that the renderer can read their pixels (makeReadableTexture),
  // as SDL's software renderer needs for its exact clipped draws. Changing it releases
  // every texture.
  void setReadable(bool readable);
  // On (the default): a software renderer's PNG textures are read row by row
  // (makeFromRows). Off: every image is decoded whole first (the path to compare against).
  // Changing it releases every texture.
  void setRowDecoding(bool on);
  // Counts the texture of `id`, if it is made, as drawn in `frame`.
  void stamp(std::uint64_t id, std::uint64_t frame) {
    auto found = entries_.find(id);
    if (found != entries_.end()) found->second.last_used = frame;
  }
  // Releases what went unused for too long; cheap enough to call every drawn frame.
  void sweep(std::uint64_t frame);
  // Releases every texture but those of the ids `keep` (sorted) at once.
  void releaseExcept(const std::vector<std::uint64_t>& keep);
  void clear();
  std::size_t size() const { return entries_.size(); }
  bool holds(const Texture& texture) const;
  // The largest rectangle of the texture's pixels of alpha 255 (empty when it is not made
  // or cannot be read), found the first time it is asked for.
  SDL_Rect opaqueCore(const Texture& texture);

 private:
  struct Entry {
    CachedImage image;
    std::uint64_t last_used = 0;
    bool core_known = false;
    SDL_Rect opaque_core{0, 0, 0, 0};
  };
  const CachedImage& checker();
  // Notes where a readable texture's pixels are (CachedImage::pixels).
  void notePixels(CachedImage& image) const;
  // Makes the texture of the decoded pixels, which it frees.
  CachedImage make(SDL_Surface* decoded, const char* name);
  // On a software renderer (whose textures are plain pixels in memory), reads a PNG's rows
  // straight into its texture: the pixels are never held twice, and an image of one colour
  // never takes more than a row before it becomes its single pixel. True when it took the
  // texture's file (`image` is then its texture, or none after a log line for a damaged
  // file); false for a file it leaves to SDL_image, which decodes it whole.
  bool makeFromRows(const Texture& texture, CachedImage& image);
  // The single pixel of `colour` that stands in for an image of that one colour.
  SDL_Texture* onePixel(SDL_Color colour);

  SDL_Renderer* renderer_;
  bool software_ = false;  // SDL's software renderer draws this cache's textures
  std::unordered_map<std::uint64_t, Entry> entries_;
  CachedImage checker_;
  CacheAge age_;
  bool examine_ = true;
  bool readable_ = false;
  bool rows_ = true;
};

}  // namespace engine::sdl
