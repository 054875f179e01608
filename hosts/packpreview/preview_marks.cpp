/*
 * Draws box outlines and number plates straight onto a surface with clipped rectangle fills, so no
 * font is needed. outlineBox nests two frames; drawNumber takes its size from numberPlate, paints
 * the plate, then fills one square for each lit dot of the digit table. Later fills cover earlier
 * ones, so the dark parts must be drawn before the light ones.
 */
#include "hosts/packpreview/preview_marks.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace packpreview {

namespace {

// Digits 0 to 9, five dots wide and seven high, one row a byte (the low five bits, the
// leftmost dot the highest bit).
constexpr std::uint8_t kDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
};
constexpr int kDigitWidth = 5;
constexpr int kDigitHeight = 7;
constexpr int kPadding = 2;  // dots of plate around the digits

Uint32 dark(SDL_Surface* s) {
  return SDL_MapRGB(s->format, 0, 0, 0);
}
Uint32 light(SDL_Surface* s) {
  return SDL_MapRGB(s->format, 255, 230, 0);
}

void fill(SDL_Surface* surface, int x, int y, int w, int h, Uint32 colour) {
  if (w <= 0 || h <= 0) return;
  SDL_Rect r{x, y, w, h};
  SDL_FillRect(surface, &r, colour);  // clipped to the surface
}

// A frame `thickness` pixels wide along the inside of the rectangle.
void frame(SDL_Surface* surface, int x, int y, int w, int h, int thickness, Uint32 colour) {
  // Bands no thicker than the box keep the frame inside it; with a width or height of zero or less
  // nothing is drawn, as fill returns early.
  const int t = std::min({thickness, w, h});
  fill(surface, x, y, w, t, colour);
  fill(surface, x, y + h - t, w, t, colour);
  fill(surface, x, y, t, h, colour);
  fill(surface, x + w - t, y, t, h, colour);
}

}  // namespace

void outlineBox(SDL_Surface* surface, const SDL_Rect& box) {
  frame(surface, box.x, box.y, box.w, box.h, 4, dark(surface));
  // One pixel in and two wide, so of the dark band's pixels 0 to 3, pixels 1 and 2 turn light.
  frame(surface, box.x + 1, box.y + 1, box.w - 2, box.h - 2, 2, light(surface));
}

SDL_Rect numberPlate(int number, int scale) {
  const int digits = static_cast<int>(std::to_string(std::max(number, 0)).size());
  // A digit takes 6 dots with its gap, and the last gap is dropped: number 12 at scale 3 is (11 +
  // 4) * 3 = 45 wide and 33 high.
  const int w = (digits * (kDigitWidth + 1) - 1 + 2 * kPadding) * scale;
  const int h = (kDigitHeight + 2 * kPadding) * scale;
  return {0, 0, w, h};
}

void drawNumber(SDL_Surface* surface, int number, int x, int y, int scale) {
  const std::string text = std::to_string(std::max(number, 0));
  const SDL_Rect plate = numberPlate(number, scale);
  // The inner max keeps the upper bound from falling below 0 when the plate is larger than the
  // surface; it then starts at 0 and is clipped.
  x = std::clamp(x, 0, std::max(0, surface->w - plate.w));
  y = std::clamp(y, 0, std::max(0, surface->h - plate.h));
  fill(surface, x, y, plate.w, plate.h, dark(surface));
  frame(surface, x, y, plate.w, plate.h, 1, light(surface));
  int left = x + kPadding * scale;
  const int top = y + kPadding * scale;
  for (const char c : text) {
    const std::uint8_t* rows = kDigits[c - '0'];
    for (int row = 0; row < kDigitHeight; ++row) {
      for (int col = 0; col < kDigitWidth; ++col) {
        // Column 0 tests bit 4, so 0x11 lights the two outer dots.
        if ((rows[row] >> (kDigitWidth - 1 - col)) & 1) {
          fill(surface, left + col * scale, top + row * scale, scale, scale, light(surface));
        }
      }
    }
    left += (kDigitWidth + 1) * scale;
  }
}

}  // namespace packpreview
