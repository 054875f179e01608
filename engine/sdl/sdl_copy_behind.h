#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/sdl/sdl_damage.h"

namespace engine::sdl {

// The output pixels of one small rectangle as they stand once the items behind the one that
// keeps changing there (a pulsing button, say) are drawn. The copy stands for those items
// while the items that meet its rectangle begin with them, in order: putting it back then
// draws them all at the cost of one copy.
class CopyBehind {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  bool held() const { return !pixels_.empty(); }
  const SDL_Rect& rect() const { return rect_; }
  // How many items the copy stands for.
  std::size_t count() const { return behind_.size(); }
  // Where drawing resumes over the copy for a frame of `items`: the index of the first item
  // meeting the rectangle after those the copy stands for (items.size() if none); kNone
  // when the items meeting it do not begin with those.
  std::size_t resumeFrom(std::span<const DrawnItem> items) const;
  // Copies `rect` of `target` (inside it), standing for the first `count` items of `items`
  // that meet it; false, holding nothing, when it cannot.
  bool take(SDL_Surface* target, const SDL_Rect& rect, std::span<const DrawnItem> items,
            std::size_t count);
  // Puts the copied pixels of `part` (inside the copy) back into `target`.
  void restore(SDL_Surface* target, const SDL_Rect& part) const;
  void release();

 private:
  SDL_Rect rect_{};
  std::vector<DrawnItem> behind_;
  int bytes_per_pixel_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine::sdl
