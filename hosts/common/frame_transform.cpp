/*
 * Places a fixed-size game frame in a window and maps window points back onto it. The factories
 * differ only in the placement they compute; both mappings then work from the stored view and
 * placement. Each axis subtracts the placement's origin and scales by view over placement size, so
 * a placement without area is turned away before that division.
 */
#include "hosts/common/frame_transform.h"

#include <algorithm>
#include <cmath>

namespace hosts {

namespace {

bool hasArea(engine::Size s) {
  return s.width > 0 && s.height > 0;
}

// The view coordinate of a window coordinate `p` along one axis of the placement.
float toViewAxis(float p, float origin, float extent, float view) {
  return (p - origin) * (view / extent);
}

}  // namespace

FrameTransform FrameTransform::stretched(engine::Size view, engine::Size window) {
  if (!hasArea(window)) window = view;
  return {view, {{0, 0}, window}};
}

FrameTransform FrameTransform::fitted(engine::Size view, engine::Size window) {
  if (!hasArea(view) || !hasArea(window)) return {view, {{0, 0}, {0, 0}}};
  // The smaller ratio makes both sides fit. A view of 800x600 in a 1920x1080 window gives min(2.4,
  // 1.8) = 1.8, so a 1440x1080 frame at (240, 0).
  const float scale = std::min(window.width / view.width, window.height / view.height);
  // Whole window units, never wider or taller than the window.
  const engine::Size size{std::min(window.width, std::round(view.width * scale)),
                          std::min(window.height, std::round(view.height * scale))};
  const engine::Point origin{std::floor((window.width - size.width) / 2),
                             std::floor((window.height - size.height) / 2)};
  return {view, {origin, size}};
}

std::optional<engine::Point> FrameTransform::toView(engine::Point p) const {
  if (!hasArea(placement.size)) return std::nullopt;
  if (p.x < placement.minX() || p.x > placement.maxX() || p.y < placement.minY() ||
      p.y > placement.maxY())
    return std::nullopt;
  return engine::Point{toViewAxis(p.x, placement.origin.x, placement.size.width, view.width),
                       toViewAxis(p.y, placement.origin.y, placement.size.height, view.height)};
}

engine::Point FrameTransform::toViewClamped(engine::Point p) const {
  if (!hasArea(placement.size)) return {0, 0};
  const engine::Point on_frame{std::clamp(p.x, placement.minX(), placement.maxX()),
                               std::clamp(p.y, placement.minY(), placement.maxY())};
  // Dereferencing relies on both steps above: the placement has area and the point is clamped
  // inside it, so toView returns a value.
  return *toView(on_frame);
}

}  // namespace hosts
