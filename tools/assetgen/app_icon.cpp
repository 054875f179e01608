#include "tools/assetgen/app_icon.h"

#include "tools/assetgen/shapes.h"

namespace assetgen {

Canvas appIcon(int size) {
  const float s = static_cast<float>(size);
  const Rgba ink{40, 28, 20, 255};
  Canvas icon(size, size);
  icon.verticalGradient(Rgba{120, 190, 240, 255}, Rgba{60, 110, 200, 255});
  // Ground along the bottom, as in the level pictures.
  icon.fillEllipse(s * 0.5f, s * 1.05f, s * 0.8f, s * 0.3f, Rgba{110, 170, 70, 255});

  // A star seen through the lens.
  const int star_size = static_cast<int>(s * 0.34f);
  const Canvas star = renderShape(ShapeKind::Star, star_size, Rgba{250, 200, 40, 255},
                                  Rgba{240, 130, 40, 255}, ink, std::max(1, size / 96));
  // The glass: a ring with a light lens, and a handle towards the lower right.
  const float cx = s * 0.44f, cy = s * 0.42f, r = s * 0.24f;
  icon.fillCapsule(cx + r * 0.75f, cy + r * 0.75f, s * 0.82f, s * 0.8f, s * 0.13f, ink);
  icon.fillCapsule(cx + r * 0.8f, cy + r * 0.8f, s * 0.8f, s * 0.78f, s * 0.08f,
                   Rgba{150, 80, 190, 255});
  icon.fillEllipse(cx, cy, r + s * 0.05f, r + s * 0.05f, ink);
  icon.fillEllipse(cx, cy, r + s * 0.025f, r + s * 0.025f, Rgba{240, 240, 230, 255});
  icon.fillEllipse(cx, cy, r, r, Rgba{200, 230, 250, 255});
  icon.draw(star, cx - star_size / 2.0f, cy - star_size / 2.0f);
  icon.fillEllipse(cx - r * 0.4f, cy - r * 0.45f, r * 0.28f, r * 0.16f,
                   withAlpha(Rgba{255, 255, 255, 255}, 150));
  return icon;
}

}  // namespace assetgen
