#pragma once

#include <string>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// Sets captions on the generated art with SDL2_ttf. The same font file always gives the same
// pixels, so the pack stays reproducible. Without the font, captions are skipped with a
// warning and the art is still written.
class TextPainter {
 public:
  TextPainter();
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // The first font file of the list that exists, opened for the given style.
  bool ready() const { return !font_file_.empty(); }
  const std::string& fontFile() const { return font_file_; }

  // Draws `text` centred on (cx, cy), `px` pixels tall, with an optional dark shadow.
  void draw(Canvas& canvas, const std::string& text, float cx, float cy, int px, Rgba colour,
            bool shadow = true);

 private:
  std::string font_file_;
  bool ttf_started_ = false;
};

}  // namespace assetgen
