/*
 * Keeps a copy of a small rectangle of the output together with the items that had been drawn
 * there. `take` fills it, `resumeFrom` tells whether a new frame still begins with those items in
 * that rectangle, and `restore` then puts pixels back so drawing can go on from the returned
 * index.
 */
#include "engine/sdl/sdl_copy_behind.h"

#include <cstring>

namespace engine::sdl {

std::size_t CopyBehind::resumeFrom(std::span<const DrawnItem> items) const {
  if (!held()) return kNone;
  std::size_t matched = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const SDL_Rect coverage = items[i].coverage();
    if (!rectsMeet(coverage, rect_)) continue;
    // With A and B held, the items A, X, B, C, where X lies elsewhere, give 3, the index of C; A,
    // C gives kNone.
    if (matched == behind_.size()) return i;
    if (items[i] != behind_[matched]) return kNone;
    ++matched;
  }
  return matched == behind_.size() ? items.size() : kNone;
}

bool CopyBehind::take(SDL_Surface* target, const SDL_Rect& rect, std::span<const DrawnItem> items,
                      std::size_t count) {
  // Dropped first, so every failure below leaves nothing held.
  release();
  const int bytes = target->format->BytesPerPixel;
  if (count == 0 || rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 ||
      rect.x + rect.w > target->w || rect.y + rect.h > target->h || bytes <= 0 ||
      SDL_MUSTLOCK(target))
    return false;
  for (const DrawnItem& item : items) {
    if (behind_.size() == count) break;
    const SDL_Rect coverage = item.coverage();
    if (rectsMeet(coverage, rect)) behind_.push_back(item);
  }
  if (behind_.size() != count) {
    behind_.clear();
    return false;
  }
  // Rows are packed without the target's pitch padding: 10 pixels of 4 bytes take 40.
  const std::size_t row = static_cast<std::size_t>(rect.w) * bytes;
  pixels_.resize(row * static_cast<std::size_t>(rect.h));
  const auto* from = static_cast<const std::uint8_t*>(target->pixels);
  for (int y = 0; y < rect.h; ++y)
    std::memcpy(pixels_.data() + row * static_cast<std::size_t>(y),
                from + static_cast<std::size_t>(rect.y + y) * target->pitch +
                    static_cast<std::size_t>(rect.x) * bytes,
                row);
  rect_ = rect;
  bytes_per_pixel_ = bytes;
  return true;
}

// Nothing is checked here: `part` must lie inside `rect_`, and `target` must have the pixel size
// of the surface copied from.
void CopyBehind::restore(SDL_Surface* target, const SDL_Rect& part) const {
  const std::size_t row = static_cast<std::size_t>(rect_.w) * bytes_per_pixel_;
  const std::size_t length = static_cast<std::size_t>(part.w) * bytes_per_pixel_;
  auto* to = static_cast<std::uint8_t*>(target->pixels);
  for (int y = part.y; y < part.y + part.h; ++y)
    std::memcpy(to + static_cast<std::size_t>(y) * target->pitch +
                    static_cast<std::size_t>(part.x) * bytes_per_pixel_,
                pixels_.data() + row * static_cast<std::size_t>(y - rect_.y) +
                    static_cast<std::size_t>(part.x - rect_.x) * bytes_per_pixel_,
                length);
}

void CopyBehind::release() {
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(pixels_);
  std::vector<DrawnItem>().swap(behind_);
  rect_ = {};
}

}  // namespace engine::sdl
