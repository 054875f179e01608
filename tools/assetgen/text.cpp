/*
 * Renders a caption through SDL_ttf and blends it, recoloured, onto a Canvas. The constructor
 * starts the library and keeps the path of the first listed font that can be opened. Each draw
 * call reopens that file at the requested size, and does nothing while the path is empty.
 */
#include "tools/assetgen/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <map>

namespace assetgen {

namespace {
// Bold sans faces from Debian's font packages, first found wins.
const char* const kCaptionFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/cabinsketch/CabinSketch-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
}  // namespace

TextPainter::TextPainter() {
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "assetgen: TTF_Init failed (%s); captions are skipped\n", TTF_GetError());
    return;
  }
  // Set before the font search, so the destructor also shuts the library down when no font is
  // found.
  ttf_started_ = true;
  for (const char* file : kCaptionFonts) {
    if (std::FILE* f = std::fopen(file, "rb")) {
      std::fclose(f);
      font_file_ = file;
      return;
    }
  }
  std::fprintf(
      stderr,
      "assetgen: no caption font found (install fonts-dejavu-core); captions are skipped\n");
}

TextPainter::~TextPainter() {
  if (ttf_started_) TTF_Quit();
}

void TextPainter::draw(Canvas& canvas, const std::string& text, float cx, float cy, int px,
                       Rgba colour, bool shadow) {
  if (!ready() || text.empty()) return;
  TTF_Font* font = TTF_OpenFont(font_file_.c_str(), px);
  if (!font) return;
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_CloseFont(font);
  if (!rendered) return;
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!surface) return;
  Canvas glyphs(surface->w, surface->h);
  Canvas dark(surface->w, surface->h);
  const auto* bytes = static_cast<const std::uint8_t*>(surface->pixels);
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      // Only the alpha byte, fourth in RGBA32, is used: it gives the coverage for both the caption
      // and its shadow. Rows are stepped by pitch because they may be padded.
      const std::uint8_t a = bytes[y * surface->pitch + x * 4 + 3];
      if (a == 0) continue;
      glyphs.blend(x, y, colour, a / 255.0f);
      dark.blend(x, y, Rgba{30, 20, 10, 200}, a / 255.0f);
    }
  }
  SDL_FreeSurface(surface);
  const float x = cx - glyphs.width() / 2.0f, y = cy - glyphs.height() / 2.0f;
  if (shadow) {
    // The offset grows with the text: 28 pixels gives 28 / 14 + 1 = 3 right and down.
    const float off = px / 14.0f + 1;
    canvas.draw(dark, x + off, y + off);
  }
  canvas.draw(glyphs, x, y);
}

}  // namespace assetgen
