/*
 * Paints the game's pictures: hidden objects and their bar icons, level scenes and cards, and the
 * title and level selection art. levelObjects fixes a level's shapes and colours, and the same
 * LevelObjects value must go to the object, icon and scene functions so that they agree. Clutter
 * comes from scatter, which draws on the caller's Rng. A picture that needs chance seeds its own
 * generator with a fixed number, so pictures do not depend on the order in which they are made,
 * but the order of random draws within one does matter.
 */
#include "tools/assetgen/scene_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/assetgen/rng.h"

namespace assetgen {

namespace {

// Outline colour shared by the objects, the clutter and the drawn frames, and the dark end of
// accentFor.
const Rgba kInk{40, 28, 20, 255};
const Rgba kWhite{255, 255, 255, 255};

// One level's look: sky, ground and the colours its objects and clutter share.
struct Theme {
  Rgba sky_top, sky_bottom, ground_top, ground_bottom;
  // Six entries are assumed by the literal 6 in scatter and levelObjects, so a change of size must
  // be made there too.
  std::array<Rgba, 6> palette;
};

// Indexed by level - 1, so levels run from 1 to kLevels. The title screen also borrows entry 2 and
// the level selection screen entry 0, and editing those changes these screens as well.
const Theme kThemes[kLevels] = {
    {{120, 190, 240, 255},
     {200, 230, 250, 255},
     {110, 170, 70, 255},
     {60, 110, 40, 255},
     {{{220, 60, 50, 255},
       {250, 200, 40, 255},
       {60, 120, 220, 255},
       {240, 130, 40, 255},
       {150, 80, 190, 255},
       {240, 240, 230, 255}}}},
    {{250, 200, 150, 255},
     {250, 235, 200, 255},
     {210, 170, 110, 255},
     {160, 110, 60, 255},
     {{{180, 60, 40, 255},
       {90, 140, 60, 255},
       {60, 90, 160, 255},
       {230, 180, 60, 255},
       {120, 70, 40, 255},
       {240, 220, 190, 255}}}},
    {{30, 40, 90, 255},
     {80, 70, 140, 255},
     {40, 60, 70, 255},
     {20, 30, 40, 255},
     {{{250, 220, 90, 255},
       {120, 200, 250, 255},
       {240, 120, 180, 255},
       {160, 240, 160, 255},
       {250, 160, 60, 255},
       {220, 220, 240, 255}}}},
    {{40, 120, 170, 255},
     {20, 70, 120, 255},
     {220, 200, 140, 255},
     {170, 150, 100, 255},
     {{{250, 120, 80, 255},
       {250, 220, 80, 255},
       {120, 220, 200, 255},
       {240, 100, 160, 255},
       {140, 110, 230, 255},
       {250, 250, 240, 255}}}},
    {{170, 210, 160, 255},
     {120, 170, 110, 255},
     {70, 110, 50, 255},
     {40, 70, 30, 255},
     {{{200, 50, 60, 255},
       {240, 170, 40, 255},
       {120, 70, 40, 255},
       {250, 240, 200, 255},
       {80, 60, 150, 255},
       {60, 160, 200, 255}}}},
    {{240, 230, 210, 255},
     {220, 200, 180, 255},
     {150, 100, 70, 255},
     {100, 60, 40, 255},
     {{{60, 110, 180, 255},
       {200, 60, 60, 255},
       {70, 150, 90, 255},
       {230, 190, 60, 255},
       {160, 120, 200, 255},
       {90, 70, 60, 255}}}},
    {{250, 170, 120, 255},
     {250, 120, 100, 255},
     {120, 60, 80, 255},
     {70, 30, 50, 255},
     {{{250, 230, 120, 255},
       {120, 40, 90, 255},
       {250, 250, 250, 255},
       {80, 180, 200, 255},
       {240, 140, 60, 255},
       {180, 220, 120, 255}}}},
    {{200, 230, 250, 255},
     {240, 250, 255, 255},
     {230, 240, 250, 255},
     {180, 200, 220, 255},
     {{{200, 40, 50, 255},
       {40, 120, 60, 255},
       {230, 180, 40, 255},
       {50, 80, 160, 255},
       {150, 90, 50, 255},
       {120, 120, 140, 255}}}},
    {{60, 20, 70, 255},
     {140, 40, 110, 255},
     {50, 30, 60, 255},
     {20, 10, 30, 255},
     {{{250, 90, 150, 255},
       {90, 250, 200, 255},
       {250, 240, 100, 255},
       {150, 120, 250, 255},
       {250, 150, 80, 255},
       {200, 200, 220, 255}}}},
    {{110, 160, 120, 255},
     {190, 210, 150, 255},
     {150, 130, 80, 255},
     {90, 80, 50, 255},
     {{{230, 80, 40, 255},
       {250, 210, 70, 255},
       {70, 130, 200, 255},
       {200, 90, 160, 255},
       {250, 245, 220, 255},
       {100, 60, 30, 255}}}},
};

// Derives the detail colour from the body by mixing in ink. Objects, icons and clutter all use it,
// so a clutter piece in the same body colour cannot be told apart by its details.
Rgba accentFor(Rgba body) {
  return mix(body, kInk, 0.55f);
}

// Draws a clutter piece the way hiddenObject draws a target. Pieces from 40 pixels up get the same
// outline width of 2, and smaller ones get 1 so that the line does not swamp them.
Canvas piece(ShapeKind kind, int size, Rgba body) {
  return renderShape(kind, size, body, accentFor(body), kInk, size >= 40 ? 2 : 1);
}

// Random clutter: shapes, blobs and bars in the palette, scattered across a region.
void scatter(Canvas& c, Rng& rng, const Theme& theme, const std::vector<ShapeKind>& kinds,
             int count, float x0, float y0, float x1, float y1, int min_size, int max_size,
             float opacity = 1) {
  // Random values are taken in a fixed order: colour, size, x, y, form, then the shape kind where
  // one is needed. Adding, dropping or moving a draw changes the pieces that follow. The list of
  // kinds must not be empty, as one is picked by index.
  for (int i = 0; i < count; ++i) {
    const Rgba col = theme.palette[rng.below(6)];
    // Both ends are included: limits of 44 and 64 give 44 + below(21), which is 44 to 64.
    const int size = min_size + rng.below(max_size - min_size + 1);
    const float x = rng.uniform(x0, x1), y = rng.uniform(y0, y1);
    const int what = rng.below(10);
    // At full opacity, values 0 to 6 give a shape, 7 and 8 an ellipse and 9 a bar, so about 70, 20
    // and 10 percent. Below full opacity shapes are always used, since the other two branches do
    // not apply opacity.
    if (opacity < 1 || what < 7) {
      c.draw(piece(kinds[rng.below(static_cast<int>(kinds.size()))], size, col), x - size / 2.0f,
             y - size / 2.0f, 1, opacity);
    } else if (what < 9) {
      // The ink ellipse is one pixel larger in each radius and is painted first, which leaves a
      // thin rim around the colour.
      c.fillEllipse(x, y, size * 0.5f + 1, size * 0.35f + 1, kInk);
      c.fillEllipse(x, y, size * 0.5f, size * 0.35f, col);
    } else {
      c.fillRoundRect(x - size * 0.6f - 1, y - size * 0.2f - 1, size * 1.2f + 2, size * 0.4f + 2, 4,
                      kInk);
      // For size 50 the bar is 60 wide and 20 high, centred on x, y.
      c.fillRoundRect(x - size * 0.6f, y - size * 0.2f, size * 1.2f, size * 0.4f, 4, col);
    }
  }
}

// Lists the kinds that are not among the level's targets, in enum order. With 24 shapes and ten
// distinct targets, 14 remain for scatter to choose from.
std::vector<ShapeKind> clutterKinds(const LevelObjects& objects) {
  std::vector<ShapeKind> out;
  for (int k = 0; k < kShapeKindCount; ++k) {
    const auto kind = static_cast<ShapeKind>(k);
    if (std::find(objects.kinds.begin(), objects.kinds.end(), kind) == objects.kinds.end())
      out.push_back(kind);
  }
  return out;
}

}  // namespace

LevelObjects levelObjects(int level) {
  // Ten different shapes per level: a seeded shuffle of all kinds, first ten taken.
  Rng rng(0x1000u + static_cast<unsigned>(level));
  // order starts as 0, 1, 2 and so on, and is only ever changed by swaps. It stays a permutation,
  // which is why the ten kinds taken from it are distinct.
  std::array<int, kShapeKindCount> order{};
  for (int i = 0; i < kShapeKindCount; ++i) order[i] = i;
  // below(i + 1) can return i itself, so an entry may stay where it is; a shuffle without that
  // case would not reach every order.
  for (int i = kShapeKindCount - 1; i > 0; --i) std::swap(order[i], order[rng.below(i + 1)]);
  LevelObjects objects{};
  const Theme& theme = kThemes[level - 1];
  for (int k = 0; k < kObjectsPerLevel; ++k) {
    objects.kinds[k] = static_cast<ShapeKind>(order[k]);
    // The palette is walked from an offset that depends on the level. In level 1, object 0 gets
    // entry 1 and object 5 gets entry 0. Ten objects share six colours, so objects 6 to 9 repeat
    // the colours of 0 to 3.
    objects.colours[k] = theme.palette[(k + level) % 6];
  }
  return objects;
}

// The index must be from 0 to kObjectsPerLevel - 1, in the same order that barIcon uses, so that
// icon and target match.
Canvas hiddenObject(const LevelObjects& objects, int index) {
  return renderShape(objects.kinds[index], kHiddenObjectSize, objects.colours[index],
                     accentFor(objects.colours[index]), kInk, 2);
}

Canvas barIcon(const LevelObjects& objects, int index) {
  // The same shape and colours as the hidden object, larger, on a light round plate so it
  // reads at a glance in the bar.
  Canvas c(kBarIconSize, kBarIconSize);
  const float m = kBarIconSize / 2.0f;
  // A brown disc of radius 47 under a cream one of radius 44 leaves a rim three pixels wide.
  c.fillEllipse(m, m, m - 1, m - 1, Rgba{120, 90, 60, 255});
  c.fillEllipse(m, m, m - 4, m - 4, Rgba{255, 250, 235, 255});
  // 96 - 22 leaves 74 pixels for the shape. Drawing it at 11, half of 22, centres it, so the two
  // numbers must change together.
  const int inner = kBarIconSize - 22;
  c.draw(renderShape(objects.kinds[index], inner, objects.colours[index],
                     accentFor(objects.colours[index]), kInk, 3),
         11, 11);
  return c;
}

// Paints the scene from back to front: sky, ground, clutter, then the crowding around the hiding
// places. The targets themselves are not painted here; objects serves to keep their shapes out of
// the clutter.
Canvas levelPicture(int level, const LevelObjects& objects,
                    const std::vector<std::array<float, 2>>& positions) {
  const Theme& theme = kThemes[level - 1];
  // The seed base differs from that of levelObjects, so the scene does not replay the random
  // sequence that chose the targets.
  Rng rng(0x2000u + static_cast<unsigned>(level));
  Canvas c(1024, 768);
  c.verticalGradient(theme.sky_top, theme.sky_bottom);
  const std::vector<ShapeKind> kinds = clutterKinds(objects);

  // Rolling ground from about two fifths of the way down.
  const float phase = rng.uniform(0, 6.28f);
  // This second canvas is a mask. The white does not matter, as just its alpha is read below, to
  // weight the ground colour along the edge of the hills.
  Canvas ground(1024, 768);
  ground.fillShape(
      0, 200, 1024, 768,
      [phase](float x, float y) {
        // The two waves add up to at most 60 either way, so the skyline lies between y 240 and
        // 360. The fill area starting at 200 therefore does not clip it.
        return y >= 300 + 40 * std::sin(x / 130 + phase) + 20 * std::sin(x / 47);
      },
      kWhite);
  for (int y = 0; y < 768; ++y) {
    // The gradient starts at 240, the highest point the ground can reach, and runs over the
    // remaining 528 rows: y 504 gives 0.5. Above 240 the factor is negative, but the mask is empty
    // there.
    const Rgba g = mix(theme.ground_top, theme.ground_bottom, (y - 240) / 528.0f);
    for (int x = 0; x < 1024; ++x) {
      const Rgba m = ground.at(x, y);
      if (m.a) c.blend(x, y, g, m.a / 255.0f);
    }
  }
  // Large faint background forms, then three layers of clutter from big to small.
  scatter(c, rng, theme, kinds, 18, 0, 0, 1024, 768, 110, 180);
  // Later pieces cover earlier ones, so sizes must go down from call to call or the small pieces
  // would be buried.
  scatter(c, rng, theme, kinds, 160, 0, 0, 1024, 768, 56, 90);
  scatter(c, rng, theme, kinds, 320, 0, 0, 1024, 768, 30, 56);
  // Crowd every hiding place with pieces of the objects' size.
  for (const auto& p : positions) {
    // Positions count y from the bottom and the canvas from the top, so a height of 100 becomes
    // row 668.
    const float x = p[0], y = 768 - p[1];
    for (int i = 0; i < 5; ++i) {
      // Pieces land 36 to 70 pixels from the hiding place in a random direction. A target is 60
      // pixels wide, so the near ones reach into its area while their centres stay outside its
      // inner part.
      const float a = rng.uniform(0, 6.28f), r = rng.uniform(36, 70);
      // The region is one pixel wide and high, which makes scatter put its single piece
      // practically at the chosen point.
      scatter(c, rng, theme, kinds, 1, x + r * std::cos(a), y + r * std::sin(a),
              x + r * std::cos(a) + 1, y + r * std::sin(a) + 1, 44, 64);
    }
  }
  return c;
}

// Frames a reduced level picture above its caption. The picture ends at row 18 + 214 = 232 and the
// cream panel at 294, so the caption's y of 262 is near the middle of the strip between them.
Canvas levelCard(TextPainter& text, const Canvas& picture, int level) {
  Canvas c(400, 300);
  c.fillRoundRect(0, 0, 400, 300, 24, kInk);
  c.fillRoundRect(6, 6, 388, 288, 19, Rgba{250, 236, 200, 255});
  c.draw(picture.resized(360, 214), 20, 18);
  char caption[32];
  std::snprintf(caption, sizeof caption, "Level %d", level);
  text.draw(c, caption, 200, 262, 34, Rgba{120, 60, 160, 255}, false);
  return c;
}

Canvas titleBackground() {
  Canvas c(1024, 768);
  c.verticalGradient(Rgba{40, 30, 90, 255}, Rgba{150, 70, 130, 255});
  Rng rng(0x3000);
  // No targets are hidden on this screen, so all kinds may appear.
  std::vector<ShapeKind> all;
  for (int k = 0; k < kShapeKindCount; ++k) all.push_back(static_cast<ShapeKind>(k));
  // The opacity of 0.3 fades the clutter behind the title and also limits scatter to shapes.
  scatter(c, rng, kThemes[2], all, 140, 0, 0, 1024, 768, 30, 80, 0.3f);
  // Painted after the clutter, so this nearly transparent ellipse tints the shapes too.
  c.fillEllipse(800, 520, 260, 230, Rgba{255, 240, 200, 40});
  return c;
}

Canvas titlePlate() {
  Canvas c(600, 380);
  // Three nested rectangles form the border, inset by 0, 8 and 22 pixels. The corner radius
  // shrinks with them, 40, 34 and 24, to keep the bands even around the corners.
  c.fillRoundRect(0, 0, 600, 380, 40, kInk);
  c.fillRoundRect(8, 8, 584, 364, 34, Rgba{240, 220, 170, 255});
  c.fillRoundRect(22, 22, 556, 336, 24, Rgba{250, 236, 200, 255});
  // A magnifying glass in the lower right corner of the plate, clear of the title words.
  c.fillEllipse(530, 300, 40, 40, kInk);
  c.fillEllipse(530, 300, 31, 31, Rgba{190, 230, 250, 255});
  c.fillEllipse(519, 289, 10, 8, Rgba{255, 255, 255, 180});
  c.fillCapsule(556, 326, 578, 350, 16, kInk);
  c.fillCapsule(558, 328, 576, 348, 9, Rgba{150, 90, 40, 255});
  return c;
}

// Draws just the words, without a plate, so that they form an image separate from titlePlate.
Canvas titleWords(TextPainter& text) {
  Canvas c(560, 240);
  text.draw(c, "Hidden", 250, 70, 92, Rgba{200, 60, 80, 255});
  text.draw(c, "Objects", 260, 170, 92, Rgba{90, 60, 170, 255});
  return c;
}

Canvas titleCharacter() {
  // A detective in coat and hat, looking through a magnifying glass. The image is centred at
  // design (782, 257) and the play button comes to rest at (761, 309), 240 x 100: in image
  // pixels the button covers x -11..229 (of 480) and y 148..248 (of 500), so the detective
  // stands to its right and holds the glass below it.
  Canvas c(480, 500);
  const Rgba coat{170, 120, 70, 255}, skin{250, 210, 170, 255}, hat{110, 80, 50, 255};
  const Rgba seam{120, 80, 40, 255};
  // Parts are painted from back to front, and most are laid down first in ink and then slightly
  // smaller in colour, which gives them their outline.
  c.fillPolygon({370, 258, 456, 258, 478, 498, 348, 498}, kInk);
  c.fillPolygon({375, 264, 451, 264, 471, 492, 355, 492}, coat);
  c.fillRect(410, 268, 6, 224, seam);
  for (int i = 0; i < 3; ++i) c.fillEllipse(400, 300.0f + 50 * i, 5, 5, kInk);
  c.fillRect(357, 380, 112, 10, seam);
  // Head, turned toward the glass.
  c.fillEllipse(413, 222, 44, 47, kInk);
  c.fillEllipse(413, 222, 39, 42, skin);
  c.fillEllipse(396, 216, 6, 8, kInk);
  c.fillEllipse(428, 216, 6, 8, kInk);
  c.fillCapsule(398, 246, 424, 246, 5, Rgba{160, 60, 60, 255});
  // Hat: brim and crown, clear of the button's right edge.
  c.fillEllipse(413, 178, 60, 14, kInk);
  c.fillEllipse(413, 178, 55, 10, hat);
  c.fillRoundRect(380, 122, 66, 58, 14, kInk);
  c.fillRoundRect(385, 127, 56, 50, 11, hat);
  c.fillRect(385, 160, 56, 9, Rgba{60, 40, 30, 255});
  // Arm reaching left, under the button, and the glass.
  c.fillCapsule(384, 292, 326, 318, 18, kInk);
  c.fillCapsule(384, 292, 326, 318, 13, coat);
  c.fillEllipse(324, 318, 11, 11, skin);
  c.fillCapsule(318, 314, 304, 306, 7, Rgba{110, 70, 30, 255});
  // With its centre at y 298 and a radius of 30 the glass begins at row 268, 20 pixels below the
  // button's lower edge at 248. Moving it up by more than that would put it behind the button.
  c.fillEllipse(282, 298, 30, 30, kInk);
  c.fillEllipse(282, 298, 23, 23, Rgba{190, 230, 250, 230});
  c.fillEllipse(274, 290, 7, 5, Rgba{255, 255, 255, 180});
  return c;
}

Canvas levelSelectBackground() {
  Canvas c(1024, 768);
  c.verticalGradient(Rgba{70, 150, 200, 255}, Rgba{150, 210, 170, 255});
  // Built like titleBackground, but with its own seed and another theme, so the two screens do not
  // show the same arrangement.
  Rng rng(0x4000);
  std::vector<ShapeKind> all;
  for (int k = 0; k < kShapeKindCount; ++k) all.push_back(static_cast<ShapeKind>(k));
  scatter(c, rng, kThemes[0], all, 120, 0, 0, 1024, 768, 30, 80, 0.3f);
  return c;
}

Canvas levelSelectTitle(TextPainter& text) {
  Canvas c(640, 110);
  // An ink rectangle with a yellow one inset by 6 on all sides makes the banner's border.
  c.fillRoundRect(0, 0, 640, 110, 40, kInk);
  c.fillRoundRect(6, 6, 628, 98, 34, Rgba{250, 200, 60, 255});
  text.draw(c, "Choose a Level", 320, 55, 56, kWhite);
  return c;
}

}  // namespace assetgen
