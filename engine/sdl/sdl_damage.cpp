#include "engine/sdl/sdl_damage.h"

#include <algorithm>
#include <utility>

namespace engine::sdl {

DrawnItem::DrawnItem(std::uint64_t item_hash, const SDL_Rect& coverage) : hash(item_hash) {
  const auto narrow = [](int v) { return static_cast<std::int16_t>(std::clamp(v, 0, 32767)); };
  x = narrow(coverage.x);
  y = narrow(coverage.y);
  w = narrow(coverage.w);
  h = narrow(coverage.h);
}

void Damage::compute(std::span<const DrawnItem> before, std::span<const DrawnItem> now,
                     const std::vector<bool>& clips_exactly, const SDL_Rect& bounds,
                     std::span<const SDL_Rect> hides) {
  bounds_ = bounds;
  rects_.clear();
  // Held for this call alone: the memory goes as soon as the damage is known.
  std::vector<std::pair<std::uint64_t, std::size_t>> by_hash;  // `before`'s, sorted
  by_hash.reserve(before.size());
  for (std::size_t i = 0; i < before.size(); ++i) by_hash.emplace_back(before[i].hash, i);
  std::sort(by_hash.begin(), by_hash.end());
  std::vector<bool> matched_now(now.size(), false);
  // The unchanged items that hide something: where they stand in `now` and in `before`.
  struct Hider {
    std::size_t now, before;
    SDL_Rect rect;
  };
  std::vector<Hider> hiders;
  // What is unmatched, in the order it is met: (from `now`, index).
  std::vector<std::pair<bool, std::size_t>> unmatched;
  // Each item of `now` takes the first equal item of `before` after the last one taken:
  // the matched items keep their order, so outside the unmatched ones' coverage the same
  // items overlap in the same order. The items of `before` passed over are unmatched.
  std::size_t next = 0;  // the first item of `before` still free to match
  for (std::size_t j = 0; j < now.size(); ++j) {
    const auto found =
        std::lower_bound(by_hash.begin(), by_hash.end(), std::make_pair(now[j].hash, next));
    if (found == by_hash.end() || found->first != now[j].hash) {
      unmatched.emplace_back(true, j);
      continue;
    }
    for (; next < found->second; ++next) unmatched.emplace_back(false, next);
    matched_now[j] = true;
    if (j < hides.size() && hides[j].w > 0 && hides[j].h > 0)
      hiders.push_back({j, found->second, hides[j]});
    next = found->second + 1;
  }
  for (; next < before.size(); ++next) unmatched.emplace_back(false, next);
  for (const auto& entry : unmatched) {
    const bool in_now = entry.first;
    const std::size_t index = entry.second;
    const SDL_Rect coverage = in_now ? now[index].coverage() : before[index].coverage();
    const bool hidden = std::any_of(hiders.begin(), hiders.end(), [&](const Hider& h) {
      return (in_now ? h.now : h.before) > index && rectContains(h.rect, coverage);
    });
    if (!hidden) add(coverage);
  }
  // An item that cannot be drawn in part is drawn whole wherever the damage touches it;
  // what it adds can touch another such item, so until nothing changes.
  for (bool widened = true; widened;) {
    widened = false;
    for (std::size_t j = 0; j < now.size(); ++j) {
      if (!matched_now[j] || (j < clips_exactly.size() && clips_exactly[j])) continue;
      SDL_Rect cover;
      const SDL_Rect coverage = now[j].coverage();
      if (!SDL_IntersectRect(&coverage, &bounds_, &cover)) continue;
      const bool partly = std::any_of(rects_.begin(), rects_.end(), [&](const SDL_Rect& r) {
        return rectsMeet(r, cover) && !rectContains(r, cover);
      });
      if (partly) {
        add(cover);
        widened = true;
      }
    }
  }
}

void Damage::add(SDL_Rect rect) {
  if (!SDL_IntersectRect(&rect, &bounds_, &rect)) return;
  for (std::size_t k = 0; k < rects_.size();) {
    if (rectsMeet(rects_[k], rect)) {
      SDL_UnionRect(&rects_[k], &rect, &rect);
      rects_[k] = rects_.back();
      rects_.pop_back();
      k = 0;  // the grown rectangle can overlap one passed over
    } else {
      ++k;
    }
  }
  rects_.push_back(rect);
}

void Damage::keepAtMost(std::size_t most) {
  most = std::max<std::size_t>(most, 1);
  while (rects_.size() > most) {
    // The two whose box adds the least area beside theirs become that box.
    std::size_t best_a = 0, best_b = 1;
    std::int64_t best_growth = -1;
    for (std::size_t a = 0; a < rects_.size(); ++a) {
      for (std::size_t b = a + 1; b < rects_.size(); ++b) {
        SDL_Rect box;
        SDL_UnionRect(&rects_[a], &rects_[b], &box);
        const std::int64_t growth = rectArea(box) - rectArea(rects_[a]) - rectArea(rects_[b]);
        if (best_growth < 0 || growth < best_growth) {
          best_growth = growth;
          best_a = a;
          best_b = b;
        }
      }
    }
    SDL_Rect box;
    SDL_UnionRect(&rects_[best_a], &rects_[best_b], &box);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best_b));
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(best_a));
    add(box);  // merged with any other it now overlaps
  }
}

std::int64_t Damage::area() const {
  std::int64_t total = 0;
  for (const SDL_Rect& r : rects_) total += rectArea(r);
  return total;
}

}  // namespace engine::sdl
