/*
 * Copies a surface's pixels into memory and writes them back later, whole or by rectangle. take()
 * fills the buffer and records the surface's address, pixel pointer, size, pitch and format;
 * restore() and restoreAll() write nothing unless fits() finds all of these unchanged. The copy
 * keeps the surface's own pitch, so one byte offset reaches the same pixel on both sides.
 */
#include "engine/sdl/sdl_still_layer.h"

#include <cstring>

namespace engine::sdl {

namespace {

// Holds a surface locked for as long as it lives, where the surface needs it.
class SurfaceLock {
 public:
  explicit SurfaceLock(SDL_Surface* surface)
      : surface_(surface), ok_(!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0) {}
  // A lock that failed is not undone: ok_ is false then.
  ~SurfaceLock() {
    if (ok_ && SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;
  bool ok() const { return ok_ && surface_->pixels != nullptr; }

 private:
  SDL_Surface* surface_;
  bool ok_;
};

}  // namespace

bool StillLayer::take(SDL_Surface* target, std::size_t items, std::uint64_t hash) {
  clear();
  if (target == nullptr || target->w <= 0 || target->h <= 0) return false;
  SurfaceLock lock(target);
  if (!lock.ok()) return false;
  const std::size_t bytes = static_cast<std::size_t>(target->pitch) * target->h;
  pixels_.resize(bytes);
  std::memcpy(pixels_.data(), target->pixels, bytes);
  // Set only once the pixels are copied, since a non-null target_ is what marks a picture as held.
  target_ = target;
  target_pixels_ = target->pixels;
  width_ = target->w;
  height_ = target->h;
  pitch_ = target->pitch;
  format_ = target->format->format;
  items_ = items;
  hash_ = hash;
  return true;
}

void StillLayer::clear() {
  std::vector<Uint8>().swap(pixels_);  // the memory goes with the picture
  target_ = nullptr;
  target_pixels_ = nullptr;
  items_ = 0;
  hash_ = 0;
}

bool StillLayer::fits(SDL_Surface* target) const {
  // Comparing the pointers before reading through `target` also turns a null one away.
  return target_ != nullptr && target == target_ && target->pixels == target_pixels_ &&
         target->w == width_ && target->h == height_ && target->pitch == pitch_ &&
         target->format->format == format_;
}

void StillLayer::restore(SDL_Surface* target, const SDL_Rect& area) const {
  if (!fits(target)) return;
  const SDL_Rect whole{0, 0, width_, height_};
  SDL_Rect rect;
  if (!SDL_IntersectRect(&area, &whole, &rect)) return;
  SurfaceLock lock(target);
  if (!lock.ok()) return;
  const int bytes_per_pixel = target->format->BytesPerPixel;
  // At 4 bytes a pixel and a pitch of 400, a rect at x 10, y 2, 5 wide copies 20 bytes from byte 2
  // * 400 + 40 = 840.
  const std::size_t offset = static_cast<std::size_t>(rect.x) * bytes_per_pixel;
  const std::size_t length = static_cast<std::size_t>(rect.w) * bytes_per_pixel;
  Uint8* to = static_cast<Uint8*>(target->pixels);
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * pitch_ + offset;
    std::memcpy(to + row, pixels_.data() + row, length);
  }
}

void StillLayer::restoreAll(SDL_Surface* target) const {
  if (!fits(target)) return;
  SurfaceLock lock(target);
  // One copy suffices, row padding included, because fits() has matched pitch and height.
  if (lock.ok()) std::memcpy(target->pixels, pixels_.data(), pixels_.size());
}

}  // namespace engine::sdl
