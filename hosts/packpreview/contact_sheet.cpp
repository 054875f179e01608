/*
 * Shrinks frames to thumbnails by averaging pixel blocks, and later lays them out as a numbered
 * grid in one PNG. A successful add appends a surface that the sheet owns; save only reads that
 * list, and the destructor frees the surfaces. PreviewCamera::shoot adds a frame once its own
 * picture is written, and the tour saves the sheet last.
 */
#include "hosts/packpreview/contact_sheet.h"

#include <algorithm>
#include <cstdint>

#include "engine/sdl/sdl_png_file.h"
#include "hosts/packpreview/preview_marks.h"

namespace packpreview {

namespace {

constexpr int kGap = 8;  // pixels between thumbnails and around the grid

// The pitch is a row's length in bytes, padding included, so the offset is added to a byte pointer
// before the cast to pixels.
std::uint32_t* row(SDL_Surface* s, int y) {
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
}

}  // namespace

ContactSheet::ContactSheet(int shrink, int columns)
    : shrink_(std::max(shrink, 1)), columns_(std::max(columns, 1)) {}

ContactSheet::~ContactSheet() {
  for (const Thumbnail& t : thumbnails_) SDL_FreeSurface(t.surface);
}

bool ContactSheet::add(SDL_Surface* frame, int number) {
  // The sums below read four-byte pixels with red at bit 16, so any other format is refused.
  if (frame == nullptr || frame->format->format != SDL_PIXELFORMAT_RGB888) return false;
  // Whole blocks only: a frame 1026 pixels wide shrunk 4 times gives 256, and its last 2 columns
  // are left out.
  const int w = frame->w / shrink_;
  const int h = frame->h / shrink_;
  if (w < 1 || h < 1) return false;
  SDL_Surface* thumb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  if (thumb == nullptr) return false;
  SDL_LockSurface(frame);
  const int area = shrink_ * shrink_;
  for (int y = 0; y < h; ++y) {
    std::uint32_t* out = row(thumb, y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t r = 0, g = 0, b = 0;
      for (int dy = 0; dy < shrink_; ++dy) {
        const std::uint32_t* in = row(frame, y * shrink_ + dy) + x * shrink_;
        for (int dx = 0; dx < shrink_; ++dx) {
          r += (in[dx] >> 16) & 0xFF;
          g += (in[dx] >> 8) & 0xFF;
          b += in[dx] & 0xFF;
        }
      }
      out[x] = ((r / area) << 16) | ((g / area) << 8) | (b / area);
    }
  }
  SDL_UnlockSurface(frame);
  thumbnails_.push_back({thumb, number});
  return true;
}

bool ContactSheet::save(const std::string& file, std::string& error) const {
  if (thumbnails_.empty()) {
    error = "no pictures to put on the sheet";
    return false;
  }
  int cell_w = 0, cell_h = 0;
  for (const Thumbnail& t : thumbnails_) {
    cell_w = std::max(cell_w, t.surface->w);
    cell_h = std::max(cell_h, t.surface->h);
  }
  const int count = size();
  const int columns = std::min(columns_, count);
  // Rounds up: 18 thumbnails in 5 columns need (18 + 4) / 5 = 4 rows. The empty list returned
  // earlier, so the divisor is at least 1.
  const int rows = (count + columns - 1) / columns;
  SDL_Surface* sheet =
      SDL_CreateRGBSurfaceWithFormat(0, kGap + columns * (cell_w + kGap),
                                     kGap + rows * (cell_h + kGap), 32, SDL_PIXELFORMAT_RGB888);
  if (sheet == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 48, 48, 48));
  for (int i = 0; i < count; ++i) {
    const Thumbnail& t = thumbnails_[i];
    SDL_Rect at{kGap + (i % columns) * (cell_w + kGap), kGap + (i / columns) * (cell_h + kGap),
                t.surface->w, t.surface->h};
    SDL_BlitSurface(t.surface, nullptr, sheet, &at);
    drawNumber(sheet, t.number, at.x, at.y, 2);
  }
  // Whole or not at all, as screenshots are: the image library does not report a failed write.
  const bool saved = engine::sdl::savePngFile(sheet, file, error);
  if (!saved) error = "cannot write " + file + ": " + error;
  SDL_FreeSurface(sheet);
  return saved;
}

}  // namespace packpreview
