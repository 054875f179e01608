#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"

namespace engine::sdl {

// One font file, opened once (mapped, or read into memory) and set at any size: its texts are
// measured and rasterised by the engine itself (stb_truetype for the outlines and the glyph
// coverage, the face's own pair kerning), so a text has the same size wherever the game runs. A
// size in points is the em in pixels. A text's box spans its advances and any ink that reaches out
// of them, and its height is the face's ascent plus descent; UTF-8 that does not decode draws the
// replacement character.
class FontFace {
 public:
  // Null, with `problem` set, when the file cannot be read or is not a face.
  static std::unique_ptr<FontFace> open(const std::string& file, std::string& problem);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  Size measure(std::string_view text, int points) const;
  // The text in white, its coverage as alpha (ARGB8888); null for a text with no pixels.
  SDL_Surface* render(std::string_view text, int points) const;

  bool hasGlyph(char32_t codepoint) const;
  // The pair kerning between two characters, in font units.
  int kerning(char32_t left, char32_t right) const;
  // True once the face's file was found cut short on disk while it was mapped: from then on
  // the face reads zeros, so what it measured or drew since is wrong and it is of no more use.
  bool cutShort() const;

 private:
  struct Data;
  struct Layout;
  explicit FontFace(std::unique_ptr<Data> data);
  Layout layout(std::string_view text, int points) const;

  std::unique_ptr<Data> data_;
};

// Decodes UTF-8; a malformed sequence gives U+FFFD for its first byte.
std::vector<char32_t> decodeUtf8(std::string_view text);

}  // namespace engine::sdl
