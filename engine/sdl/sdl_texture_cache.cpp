#include "engine/sdl/sdl_texture_cache.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/asset_file.h"
#include "engine/image_header.h"
#include "engine/log.h"
#include "engine/sdl/sdl_image_loader.h"
#include "engine/sdl/sdl_opaque_core.h"
#include "engine/sdl/sdl_png_rows.h"
#include "engine/sdl/sdl_readable_texture.h"
#include "engine/texture_cache.h"

namespace engine::sdl {

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  software_ = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
              (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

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

void SdlTextureCache::setRowDecoding(bool on) {
  if (on == rows_) return;
  clear();
  rows_ = on;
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

SDL_Texture* SdlTextureCache::onePixel(SDL_Color colour) {
  // One pixel of the colour stands in for the whole image: rotated draws stretch it, all
  // others fill a rectangle and never touch it.
  SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  if (pixel == nullptr) return nullptr;
  SDL_FillRect(pixel, nullptr, SDL_MapRGBA(pixel->format, colour.r, colour.g, colour.b, colour.a));
  SDL_Texture* texture = readable_ ? makeReadableTexture(renderer_, pixel)
                                   : SDL_CreateTextureFromSurface(renderer_, pixel);
  SDL_FreeSurface(pixel);
  if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

namespace {

// The texture format of each row layout, the one the whole image's texture would have:
// SDL's own choice for an image with an alpha channel (its layout as decoded), or ARGB8888
// for a readable texture (makeReadableTexture).
Uint32 textureFormat(PngRows::Layout layout, bool readable) {
  switch (layout) {
    case PngRows::Layout::Opaque:
      return SDL_PIXELFORMAT_RGB888;
    case PngRows::Layout::Keyed:
      return SDL_PIXELFORMAT_ARGB8888;
    case PngRows::Layout::Alpha:
      break;
  }
  return readable ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
}

// A pixel of a row of `format` as a colour.
SDL_Color colourOf(const std::uint8_t* pixel, Uint32 format) {
  if (format == SDL_PIXELFORMAT_RGBA32) return {pixel[0], pixel[1], pixel[2], pixel[3]};
  return {pixel[2], pixel[1], pixel[0], format == SDL_PIXELFORMAT_RGB888 ? Uint8{255} : pixel[3]};
}

}  // namespace

bool SdlTextureCache::makeFromRows(const Texture& texture, CachedImage& image) {
  if (!software_ || !examine_ || !rows_ || !PngRows::available()) return false;
  std::vector<std::uint8_t> file;
  const std::vector<std::uint8_t>* bytes = &texture.bytes;
  std::string problem;
  if (texture.bytes.empty()) {
    // A file that cannot be read is left to the whole decode, which says why.
    if (!readRegularFile(texture.path, SdlImageLoader::kMaxImageFileBytes, file, problem))
      return false;
    bytes = &file;
  }
  Size claimed;
  if (imageFormatOf(*bytes) != ImageFormat::Png ||
      readImageHeader(*bytes, claimed) != ImageRead::Ok)
    return false;
  // A damaged file is drawn as the checker, with the line the whole decode would log.
  auto damaged = [&](const std::string& why) {
    if (texture.bytes.empty())
      log("sdl: cannot decode image '%s': %s", texture.path.c_str(), why.c_str());
    image = CachedImage{};
    return true;
  };
  PngRows rows;
  if (!rows.open(bytes->data(), bytes->size(), SdlImageLoader::decodeBudget(claimed), readable_,
                 problem))
    return problem.empty() ? false : damaged(problem);
  const int w = rows.width(), h = rows.height();
  if (w != static_cast<int>(claimed.width) || h != static_cast<int>(claimed.height))
    return damaged("its rows are not the size its header claims");
  const PngRows::Layout layout = rows.layout();
  const Uint32 format = textureFormat(layout, readable_);
  // Rows are read into `row` for as long as every pixel so far is the first one's colour;
  // the texture is made at the first row that differs, and takes the rows from there on.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
  SDL_Texture* made = nullptr;
  std::uint8_t* pixels = nullptr;
  int pitch = 0;
  std::uint32_t first = 0;
  bool uniform = true, opaque = true;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* to =
        pixels != nullptr ? pixels + static_cast<std::size_t>(y) * pitch : row.data();
    if (!rows.readRow(to, problem)) {
      if (made != nullptr) SDL_DestroyTexture(made);
      return damaged(problem);
    }
    if (y == 0) std::memcpy(&first, to, 4);
    if (layout != PngRows::Layout::Opaque)
      for (int x = 0; x < w && opaque; ++x) opaque = to[4 * x + 3] == 255;
    for (int x = 0; x < w && uniform; ++x) uniform = std::memcmp(to + 4 * x, &first, 4) == 0;
    if (uniform || made != nullptr) continue;
    void* locked = nullptr;
    made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (made == nullptr || SDL_LockTexture(made, nullptr, &locked, &pitch) != 0) {
      log("sdl: cannot make a texture of '%s': %s", texture.name.c_str(), SDL_GetError());
      if (made != nullptr) SDL_DestroyTexture(made);
      image = CachedImage{};
      return true;
    }
    pixels = static_cast<std::uint8_t*>(locked);
    for (int above = 0; above < y; ++above) {
      auto* filled =
          reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(above) * pitch);
      std::fill(filled, filled + w, first);
    }
    std::memcpy(pixels + static_cast<std::size_t>(y) * pitch, row.data(), row.size());
    std::vector<std::uint8_t>().swap(row);
  }
  image = CachedImage{};
  image.traits.opaque = opaque;
  image.traits.uniform = uniform;
  image.traits.colour = colourOf(reinterpret_cast<const std::uint8_t*>(&first), format);
  if (uniform) {
    image.texture = onePixel(image.traits.colour);
  } else {
    SDL_UnlockTexture(made);
    if (opaque && layout != PngRows::Layout::Opaque) {
      // Opaque after all (every alpha full, or the key colour unused): as every opaque
      // image, without an alpha channel.
      SDL_Texture* plain =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
      void* from = nullptr;
      void* to = nullptr;
      int to_pitch = 0;
      if (plain != nullptr && SDL_LockTexture(made, nullptr, &from, &pitch) == 0) {
        if (SDL_LockTexture(plain, nullptr, &to, &to_pitch) == 0) {
          SDL_ConvertPixels(w, h, format, from, pitch, SDL_PIXELFORMAT_RGB888, to, to_pitch);
          SDL_UnlockTexture(plain);
          SDL_UnlockTexture(made);
          SDL_DestroyTexture(made);
          made = plain;
          plain = nullptr;
        } else {
          SDL_UnlockTexture(made);
        }
      }
      if (plain != nullptr) {
        // Kept with its alpha channel, which draws the same pixels.
        SDL_DestroyTexture(plain);
        image.traits.opaque = false;
      }
    }
    image.texture = made;
  }
  if (image.texture == nullptr) {
    log("sdl: cannot make a texture of '%s': %s", texture.name.c_str(), SDL_GetError());
  } else {
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
  }
  return true;
}

void SdlTextureCache::notePixels(CachedImage& image) const {
  if (!readable_ || image.texture == nullptr) return;
  const TexturePixels pixels(image.texture);
  if (pixels.ok()) image.pixels = pixels.source();
}

const CachedImage& SdlTextureCache::checker() {
  if (checker_.texture == nullptr) {
    if (SDL_Surface* surface =
            SdlImageLoader::makeChecker(static_cast<int>(kPlaceholderImageSize))) {
      checker_ = make(surface, "placeholder");
      notePixels(checker_);
    }
  }
  return checker_;
}

const CachedImage& SdlTextureCache::get(const Texture& texture, std::uint64_t frame) {
  auto found = entries_.find(texture.id);
  if (found == entries_.end()) {
    Entry entry;
    if (!texture.placeholder && !makeFromRows(texture, entry.image)) {
      SDL_Surface* surface = texture.bytes.empty() ? SdlImageLoader::decode(texture.path)
                                                   : SdlImageLoader::decodeMemory(texture.bytes);
      if (surface != nullptr) entry.image = make(surface, texture.name.c_str());
    }
    notePixels(entry.image);
    found = entries_.emplace(texture.id, entry).first;
  }
  found->second.last_used = frame;
  return found->second.image.texture != nullptr ? found->second.image : checker();
}

SDL_Rect SdlTextureCache::opaqueCore(const Texture& texture) {
  auto found = entries_.find(texture.id);
  if (found == entries_.end() || found->second.image.texture == nullptr) return {0, 0, 0, 0};
  Entry& entry = found->second;
  if (!entry.core_known) {
    // Looked for once, when first asked: most pictures never hide anything that changes,
    // and a screen's first frame does not wait for the search.
    const BlitSource& pixels = entry.image.pixels;
    entry.opaque_core = pixels.pixels != nullptr ? opaqueCoreOf(pixels) : SDL_Rect{0, 0, 0, 0};
    entry.core_known = true;
  }
  return entry.opaque_core;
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
