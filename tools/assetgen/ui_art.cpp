#include "tools/assetgen/ui_art.h"

#include <cmath>
#include <vector>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;
const Rgba kInk{40, 28, 20, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kCream{250, 240, 214, 255};
// Overlay colours: white text on the header and light text on the score plates read at more
// than 4.5:1, as do the game's yellow and white numbers on the plates.
const Rgba kHeader{104, 64, 152, 255};
const Rgba kPlate{60, 36, 96, 255};
const Rgba kPlateWell{36, 22, 60, 255};
const Rgba kLavender{236, 222, 250, 255};

void starPolygon(Canvas& c, float cx, float cy, float r0, float r1, Rgba col) {
  std::vector<float> xy;
  for (int i = 0; i < 10; ++i) {
    const float a = kPi * i / 5;
    const float r = i % 2 == 0 ? r0 : r1;
    xy.push_back(cx + r * std::sin(a));
    xy.push_back(cy - r * std::cos(a));
  }
  c.fillPolygon(xy, col);
}

// A rounded panel with a darker rim and a lighter band along its top, the look of every
// button. The band stays above the caption, which sits on the plain colour.
void panel(Canvas& c, float x, float y, float w, float h, float r, Rgba colour) {
  c.fillRoundRect(x, y, w, h, r, kInk);
  c.fillRoundRect(x + 3, y + 3, w - 6, h - 6, r - 3, mix(colour, kInk, 0.25f));
  c.fillRoundRect(x + 5, y + 5, w - 10, h - 12, r - 5, colour);
  c.fillRoundRect(x + 9, y + 8, w - 18, (h - 16) * 0.2f, (h - 16) * 0.1f,
                  mix(colour, kWhite, 0.3f));
}

}  // namespace

Canvas textButton(TextPainter& text, int w, int h, const std::string& label, Rgba colour) {
  Canvas c(w, h);
  panel(c, 0, 0, w, h, h * 0.3f, colour);
  text.draw(c, label, w / 2.0f, h / 2.0f, static_cast<int>(h * 0.36f), kWhite);
  return c;
}

// Icons: "speaker", "speaker_off", "pause", "next", "prev", "home".
Canvas roundIconButton(int size, Rgba colour, const std::string& icon) {
  Canvas c(size, size);
  const float s = static_cast<float>(size), m = s / 2;
  c.fillEllipse(m, m, m - 0.5f, m - 0.5f, kInk);
  c.fillEllipse(m, m, m - 4, m - 4, colour);
  c.fillEllipse(m, m * 0.75f, m * 0.62f, m * 0.4f, withAlpha(kWhite, 70));
  const Rgba fg = kWhite;
  if (icon == "speaker" || icon == "speaker_off") {
    c.fillRect(s * 0.22f, s * 0.4f, s * 0.14f, s * 0.2f, fg);
    c.fillPolygon(
        {s * 0.32f, s * 0.4f, s * 0.5f, s * 0.24f, s * 0.5f, s * 0.76f, s * 0.32f, s * 0.6f}, fg);
    if (icon == "speaker") {
      for (int i = 0; i < 2; ++i) {
        const float r = s * (0.14f + 0.1f * i), cx = s * 0.5f, cy = s * 0.5f, wdt = s * 0.045f;
        c.fillShape(
            cx, cy - r - wdt, cx + r + wdt, cy + r + wdt,
            [=](float px, float py) {
              const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
              return px > cx + s * 0.04f && std::fabs(d - r) <= wdt &&
                     std::fabs(py - cy) < (px - cx) * 1.1f;
            },
            fg);
      }
    } else {
      const Rgba red{230, 40, 40, 255};
      c.fillCapsule(s * 0.58f, s * 0.36f, s * 0.8f, s * 0.64f, s * 0.09f, red);
      c.fillCapsule(s * 0.8f, s * 0.36f, s * 0.58f, s * 0.64f, s * 0.09f, red);
    }
  } else if (icon == "pause") {
    c.fillRoundRect(s * 0.32f, s * 0.28f, s * 0.13f, s * 0.44f, s * 0.03f, fg);
    c.fillRoundRect(s * 0.55f, s * 0.28f, s * 0.13f, s * 0.44f, s * 0.03f, fg);
  } else if (icon == "next") {
    c.fillPolygon({s * 0.36f, s * 0.24f, s * 0.76f, s * 0.5f, s * 0.36f, s * 0.76f}, fg);
  } else if (icon == "prev") {
    c.fillPolygon({s * 0.64f, s * 0.24f, s * 0.24f, s * 0.5f, s * 0.64f, s * 0.76f}, fg);
  } else if (icon == "home") {
    c.fillPolygon({s * 0.5f, s * 0.2f, s * 0.8f, s * 0.48f, s * 0.2f, s * 0.48f}, fg);
    c.fillRect(s * 0.29f, s * 0.46f, s * 0.42f, s * 0.32f, fg);
    c.fillRect(s * 0.44f, s * 0.58f, s * 0.12f, s * 0.2f, colour);
  }
  return c;
}

Canvas hintButton(TextPainter& text) {
  Canvas c(130, 70);
  panel(c, 0, 0, 130, 70, 22, Rgba{60, 150, 220, 255});
  // A small magnifying glass before the word.
  c.fillEllipse(30, 31, 13, 13, kWhite);
  c.fillEllipse(30, 31, 8, 8, Rgba{60, 150, 220, 255});
  c.fillCapsule(39, 40, 48, 50, 6, kWhite);
  text.draw(c, "HINT", 86, 35, 28, kWhite);
  return c;
}

Canvas objectBarFrame(TextPainter& text) {
  // Spans the whole bottom of the design space: 1024 wide, design y 0..150.
  Canvas c(1024, 150);
  c.fillRoundRect(0, 0, 1024, 170, 26, kInk);
  c.fillRoundRect(4, 4, 1016, 170, 22, Rgba{120, 78, 44, 255});
  c.fillRoundRect(12, 12, 1000, 170, 16, Rgba{150, 100, 58, 255});
  for (int i = 0; i < 6; ++i) c.fillRect(12, 30.0f + i * 22, 1000, 2, Rgba{130, 86, 48, 255});
  // The slot the bar icon shows in, centred on design (515, 60) = image (515, 90).
  c.fillRoundRect(455, 32, 120, 116, 20, kInk);
  c.fillRoundRect(459, 36, 112, 112, 17, kCream);
  // Wells behind the score (design x 285) and clock (design x 744) labels.
  c.fillRoundRect(205, 92, 160, 50, 14, Rgba{70, 44, 26, 255});
  c.fillRoundRect(664, 92, 160, 50, 14, Rgba{70, 44, 26, 255});
  text.draw(c, "SCORE", 285, 70, 20, kCream);
  text.draw(c, "TIME", 744, 70, 20, kCream);
  text.draw(c, "FIND", 515, 18, 16, kCream, false);
  return c;
}

Canvas overlayFrame(TextPainter& text, int w, int h, const std::string& title) {
  Canvas c(w, h);
  c.fillRoundRect(0, 0, w, h, 36, kInk);
  c.fillRoundRect(6, 6, w - 12, h - 12, 30, Rgba{112, 70, 160, 255});
  c.fillRoundRect(16, 16, w - 32, h - 32, 22, kLavender);
  c.fillRoundRect(16, 16, w - 32, 74, 22, kHeader);
  text.draw(c, title, w / 2.0f, 53, 40, kWhite);
  return c;
}

Canvas levelCompleteFrame(TextPainter& text) {
  // Placed at design (512, 384), 680 x 680: image x = design x - 172, image y = 724 - design y.
  Canvas c = overlayFrame(text, 680, 680, "Level Complete!");
  // Two plates of one width, centred on the frame: the score row holds the score number
  // (design (590, 180), image (418, 544)), the best row the best number (design (635, 105),
  // image (463, 619)). One well on each plate takes both number positions, so the rows line up.
  const float plate_x = 152, plate_w = 376, well_x = 372, well_w = 148;
  const float rows[] = {544, 619};
  const char* const words[] = {"Score", "Best"};
  for (int i = 0; i < 2; ++i) {
    c.fillRoundRect(plate_x, rows[i] - 29, plate_w, 58, 16, kInk);
    c.fillRoundRect(plate_x + 3, rows[i] - 26, plate_w - 6, 52, 13, kPlate);
    c.fillRoundRect(well_x, rows[i] - 22, well_w, 44, 10, kPlateWell);
    text.draw(c, words[i], 262, rows[i], 28, kLavender, false);
  }
  return c;
}

Canvas gameOverFrame(TextPainter& text) {
  Canvas c = overlayFrame(text, 560, 360, "Game Over");
  text.draw(c, "Out of time or points", 280, 125, 24, Rgba{112, 70, 160, 255}, false);
  return c;
}

Canvas starImage(int size, bool filled) {
  Canvas c(size, size);
  const float m = size / 2.0f;
  starPolygon(c, m, m + size * 0.04f, m - 1, m * 0.45f, kInk);
  if (filled) {
    starPolygon(c, m, m + size * 0.04f, m - 7, m * 0.45f - 4, Rgba{255, 196, 20, 255});
    starPolygon(c, m, m * 0.92f, m * 0.5f, m * 0.22f, Rgba{255, 236, 130, 255});
  } else {
    starPolygon(c, m, m + size * 0.04f, m - 7, m * 0.45f - 4, Rgba{120, 110, 130, 160});
  }
  return c;
}

Canvas padlock() {
  Canvas c(120, 150);
  const Rgba steel{150, 150, 160, 255};
  c.fillShape(
      20, 4, 100, 80,
      [](float px, float py) {
        const float d = std::sqrt((px - 60) * (px - 60) + (py - 60) * (py - 60));
        return py <= 60 ? d <= 38 && d >= 22
                        : (std::fabs(px - 60) >= 22 && std::fabs(px - 60) <= 38);
      },
      kInk);
  c.fillShape(
      24, 8, 96, 80,
      [](float px, float py) {
        const float d = std::sqrt((px - 60) * (px - 60) + (py - 60) * (py - 60));
        return py <= 60 ? d <= 34 && d >= 26
                        : (std::fabs(px - 60) >= 26 && std::fabs(px - 60) <= 34);
      },
      steel);
  c.fillRoundRect(4, 66, 112, 82, 14, kInk);
  c.fillRoundRect(9, 71, 102, 72, 10, Rgba{230, 170, 40, 255});
  c.fillRoundRect(15, 76, 90, 22, 8, Rgba{250, 214, 110, 255});
  c.fillEllipse(60, 100, 10, 10, kInk);
  c.fillPolygon({54, 104, 66, 104, 70, 130, 50, 130}, kInk);
  return c;
}

Canvas shade() {
  return Canvas(1024, 768, Rgba{0, 0, 0, 150});
}

Canvas particleDot() {
  Canvas c(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float d =
          std::sqrt((x + 0.5f - 16) * (x + 0.5f - 16) + (y + 0.5f - 16) * (y + 0.5f - 16)) / 16;
      if (d < 1) c.blend(x, y, kWhite, (1 - d) * (1 - d));
    }
  }
  return c;
}

}  // namespace assetgen
