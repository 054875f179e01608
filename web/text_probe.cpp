// The page's text probe: the size the engine's font metrics give a text, as labels are
// measured. The browser tests compare it with the desktop's sizes for the same texts.
#include <emscripten.h>

#include <string>

#include "engine/engine.h"
#include "engine/platform.h"
#include "hosts/common/json_writer.h"

// [width, height] in pixels of `text` set in `font` at `size` points, or null before the
// engine runs. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_text_size(const char* text, const char* font,
                                                          float size) {
  static std::string json;
  engine::FontMetrics* fonts = engine::installed() ? engine::platform().fonts : nullptr;
  if (fonts == nullptr || text == nullptr || font == nullptr) {
    json = "null";
    return json.c_str();
  }
  const engine::Size measured = fonts->measureText(text, font, size);
  hosts::JsonWriter out;
  out.beginArray().value(measured.width).value(measured.height).endArray();
  json = out.text();
  return json.c_str();
}
