/*
 * Estimates the WCAG contrast of text within a region of a surface by counting exact colours. The
 * most frequent colour is taken as the background, and the next most frequent one that differs
 * enough as the text. The ok flag is set only once both are found.
 */
#include "tools/contrast/contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace contrast {

double luminance(Rgb c) {
  // Undoes the sRGB curve, because the weights apply to linear light. They add up to 1, so white
  // gives 1 and black 0.
  auto channel = [](std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double ratio(Rgb a, Rgb b) {
  double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so argument order does not matter: black and white give 1.05 /
  // 0.05 = 21.
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

Measure measure(SDL_Surface* surface, SDL_Rect region, int tolerance) {
  Measure result;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
  if (rgb == nullptr) return result;
  // Clips the region to the surface; if nothing remains, no colours are counted and the empty
  // result is returned.
  const int x0 = std::max(region.x, 0), y0 = std::max(region.y, 0);
  const int x1 = std::min(region.x + region.w, rgb->w), y1 = std::min(region.y + region.h, rgb->h);
  std::map<std::uint32_t, int> counts;
  for (int y = y0; y < y1; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = row + x * 3;
      ++counts[(std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]];
    }
  }
  SDL_FreeSurface(rgb);
  std::vector<std::pair<int, std::uint32_t>> ranked;
  for (const auto& [colour, n] : counts) ranked.push_back({n, colour});
  // Equal counts fall back to the lower packed colour, which keeps the choice deterministic.
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  auto unpack = [](std::uint32_t v) {
    return Rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
               static_cast<std::uint8_t>(v)};
  };
  if (ranked.empty()) return result;
  result.background = unpack(ranked[0].second);
  // The limit is inclusive and per channel: with tolerance 16, 234 is near 250 but 233 is not.
  auto near = [tolerance](Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
  };
  for (std::size_t i = 1; i < ranked.size(); ++i) {
    const Rgb candidate = unpack(ranked[i].second);
    if (near(candidate, result.background)) continue;
    result.text = candidate;
    result.ratio = ratio(result.background, result.text);
    result.ok = true;
    break;
  }
  return result;
}

std::string hex(Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

}  // namespace contrast
