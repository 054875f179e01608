#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::sdl {

// A copy of a software-drawn output's pixels as they stood once a frame's leading items (its
// still part) were drawn, so that later frames whose leading items are the same put those
// pixels back instead of drawing the items again. Only the rectangles that the moving items
// covered need putting back: outside them the output still holds the copy's pixels.
class StillLayer {
 public:
  // Copies every pixel of `target` as the picture of the list's first `items` items, whose
  // hash is `hash`. False (holding nothing) when the surface cannot be read.
  bool take(SDL_Surface* target, std::size_t items, std::uint64_t hash);
  void clear();

  bool holds() const { return target_ != nullptr; }
  std::size_t items() const { return items_; }
  std::uint64_t hash() const { return hash_; }
  // True when the copy was taken of this very surface, as large and laid out as it is now.
  bool fits(SDL_Surface* target) const;

  // Puts the copy's pixels back inside `area` (clipped to the surface), or everywhere.
  void restore(SDL_Surface* target, const SDL_Rect& area) const;
  void restoreAll(SDL_Surface* target) const;

 private:
  std::vector<Uint8> pixels_;
  SDL_Surface* target_ = nullptr;
  const void* target_pixels_ = nullptr;
  int width_ = 0, height_ = 0, pitch_ = 0;
  Uint32 format_ = 0;
  std::size_t items_ = 0;
  std::uint64_t hash_ = 0;
};

}  // namespace engine::sdl
