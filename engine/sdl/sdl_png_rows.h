#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine::sdl {

// A PNG read one row at a time with libpng (where the build has it), so that its pixels can
// go straight into their texture, or be found to be one colour without ever being held
// whole. Each row comes as 8-bit channels in the layout `open` chose, the one SDL_image's
// reading of the same file would have led the texture cache to: the colour key SDL_image
// makes of a single fully transparent entry becomes an alpha of 0 there too. Interlaced
// files, grey ones with a transparent grey and 16-bit ones with a transparent colour (which
// SDL_image keys by other colours than the file names) are not read here (open returns false
// with an empty `problem`), nor is anything where libpng is missing: SDL_image decodes those
// whole, as before.
class PngRows {
 public:
  enum class Layout : std::uint8_t {
    Opaque,  // no alpha in the file: B, G, R, 0 (SDL_PIXELFORMAT_RGB888, its padding 0)
    Keyed,   // one fully transparent colour: B, G, R, A (SDL_PIXELFORMAT_ARGB8888)
    Alpha,   // an alpha channel or translucent entries: R, G, B, A (SDL_PIXELFORMAT_RGBA32),
             // or B, G, R, A (SDL_PIXELFORMAT_ARGB8888) when asked for
  };

  PngRows();
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // True when this build reads PNGs row by row at all.
  static bool available();

  // Starts reading the PNG file in `bytes` (which must outlive the reading). False when it
  // cannot be read here: `problem` says why for a damaged file, and is empty for a file this
  // reader leaves to SDL_image. No allocation larger than `max_allocation` is made. With
  // `alpha_as_argb`, rows of the Alpha layout come as B, G, R, A.
  bool open(const std::uint8_t* bytes, std::size_t size, std::size_t max_allocation,
            bool alpha_as_argb, std::string& problem);
  int width() const;
  int height() const;
  Layout layout() const;
  // Reads the next row, width() × 4 bytes, into `row`; false with `problem` set when the
  // file is damaged there.
  bool readRow(std::uint8_t* row, std::string& problem);

  struct State;  // libpng's reading state

 private:
  std::unique_ptr<State> state_;
};

}  // namespace engine::sdl
