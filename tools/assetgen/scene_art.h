#pragma once

#include <array>
#include <vector>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/shapes.h"
#include "tools/assetgen/text.h"

namespace assetgen {

inline constexpr int kLevels = 10;
inline constexpr int kObjectsPerLevel = 10;
inline constexpr int kHiddenObjectSize = 60;  // big_obj images, placed in the picture
inline constexpr int kBarIconSize = 96;       // small_obj images, shown in the bar slot

// The ten objects of one level: shape and colours of each, in find order.
struct LevelObjects {
  std::array<ShapeKind, kObjectsPerLevel> kinds;
  std::array<Rgba, kObjectsPerLevel> colours;
};
LevelObjects levelObjects(int level);

Canvas hiddenObject(const LevelObjects& objects, int index);
Canvas barIcon(const LevelObjects& objects, int index);

// A busy 1024 × 768 scene in the level's palette. Its clutter is drawn from the same shapes
// and colours as the objects (never the level's own object shapes, so no clutter piece is a
// second copy of a target), and pieces crowd each object position (design coordinates,
// origin bottom left) so that the objects blend in.
Canvas levelPicture(int level, const LevelObjects& objects,
                    const std::vector<std::array<float, 2>>& positions);

Canvas levelCard(TextPainter& text, const Canvas& picture, int level);

Canvas titleBackground();
Canvas titlePlate();                   // mainscreen_m.png
Canvas titleWords(TextPainter& text);  // mainscreen_ho.png
Canvas titleCharacter();               // main_char.png
Canvas levelSelectBackground();
Canvas levelSelectTitle(TextPainter& text);

}  // namespace assetgen
