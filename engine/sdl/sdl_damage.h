#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace engine::sdl {

// What one item of a drawn frame can have put on the output, in 16 bytes: frames of many
// particles keep two of them an item.
struct DrawnItem {
  std::uint64_t hash = 0;  // RenderList::itemHash: equal items draw equal pixels
  // The output pixels it can touch (outputs are narrower than 32768 pixels).
  std::int16_t x = 0, y = 0, w = 0, h = 0;

  DrawnItem() = default;
  DrawnItem(std::uint64_t item_hash, const SDL_Rect& coverage);
  SDL_Rect coverage() const { return {x, y, w, h}; }
  // The same item at the same place.
  bool operator==(const DrawnItem&) const = default;
};

// True when `inner` lies wholly in `outer`.
inline bool rectContains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
// True when the two share a pixel, as SDL_HasIntersection says, without a call into SDL
// for each of the many item and rectangle pairs a frame tests.
inline bool rectsMeet(const SDL_Rect& a, const SDL_Rect& b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w &&
         a.y < b.y + b.h && b.y < a.y + a.h;
}
// A rectangle's pixels.
inline std::int64_t rectArea(const SDL_Rect& r) {
  return static_cast<std::int64_t>(r.w) * r.h;
}

// Where the output must be drawn again when a frame follows another on the same output:
// the items of the two frames are matched in order, equal to equal, and what an
// unmatched item covered (where it was, where it is, an item gone or new) is damaged.
// Outside the damage every pixel is drawn by the same items in the same order, so it is
// already right. An unmatched item whose coverage lies wholly in what an unchanged item
// drawn after it hides (in its own frame) damages nothing: it cannot show in either frame,
// and whatever changes over the hiding item damages the output by its own coverage. An
// unchanged item that cannot be drawn clipped exactly and is partly damaged widens the
// damage to all of it. The damage is kept as disjoint rectangles.
class Damage {
 public:
  // `before` and `now`: the items of the last frame and of this one;
  // `clips_exactly[j]`: item j of `now`, drawn clipped to part of it, puts the pixels of its
  // whole draw there; `hides[j]` (if given): output pixels item j of `now` sets whatever lies
  // under them (empty for most items). `bounds`: the part of the output drawn to.
  void compute(std::span<const DrawnItem> before, std::span<const DrawnItem> now,
               const std::vector<bool>& clips_exactly, const SDL_Rect& bounds,
               std::span<const SDL_Rect> hides = {});
  // Keeps at most `most` rectangles, joining the two whose box adds the least area until
  // so: each is then drawn over from behind once.
  void keepAtMost(std::size_t most);
  const std::vector<SDL_Rect>& rects() const { return rects_; }
  std::int64_t area() const;

 private:
  // Adds `rect`, merged with every rectangle it overlaps into their bounding box.
  void add(SDL_Rect rect);

  SDL_Rect bounds_{};
  std::vector<SDL_Rect> rects_;
};

}  // namespace engine::sdl
