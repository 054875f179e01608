// Lists every text the game's labels can show, as JSON on standard output, for the browser
// pack's font subsetting and for comparing text sizes between hosts.
//
//   label-texts [--out FILE]               {"fonts":[{"font":NAME,"size":N,"texts":[...]}]}
//   label-texts --sizes DIR [--out FILE]   the same, each text with its [width, height] in
//                                          pixels as the SDL backend measures it with the
//                                          font map of the asset folder DIR
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/sdl/sdl_font_map.h"
#include "engine/sdl/sdl_font_metrics.h"
#include "hosts/common/json_writer.h"
#include "screens/level/level_texts.h"

int main(int argc, char** argv) {
  const char* asset_dir = nullptr;
  const char* out_file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
      asset_dir = argv[++i];
    } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out_file = argv[++i];
    } else {
      std::fprintf(stderr, "usage: label-texts [--sizes ASSET_DIR] [--out FILE]\n");
      return 2;
    }
  }
  const bool sizes = asset_dir != nullptr;
  std::unique_ptr<engine::sdl::FontMap> fonts;
  std::unique_ptr<engine::sdl::SdlFontMetrics> metrics;
  if (sizes) {
    if (SDL_Init(0) != 0) {
      std::fprintf(stderr, "label-texts: SDL start-up failed: %s\n", SDL_GetError());
      return 1;
    }
    fonts = std::make_unique<engine::sdl::FontMap>(asset_dir);
    metrics = std::make_unique<engine::sdl::SdlFontMetrics>(*fonts);
    if (fonts->fileFor(screens::kHudFont).empty()) {
      std::fprintf(stderr, "label-texts: no font for '%s' in %s\n", screens::kHudFont, asset_dir);
      return 1;
    }
  }

  hosts::JsonWriter json;
  json.beginObject().key("fonts").beginArray();
  for (const screens::LabelTexts& group : screens::levelLabelTexts()) {
    json.beginObject();
    json.key("font").value(group.font);
    json.key("size").value(static_cast<double>(group.size));
    if (metrics != nullptr) json.key("file").value(fonts->fileFor(group.font));
    json.key("texts");
    if (metrics != nullptr) {
      json.beginObject();
      for (const std::string& text : group.texts) {
        const engine::Size size = metrics->measureText(text, group.font, group.size);
        json.key(text).beginArray().value(size.width).value(size.height).endArray();
      }
      json.endObject();
    } else {
      json.beginArray();
      for (const std::string& text : group.texts) json.value(text);
      json.endArray();
    }
    json.endObject();
  }
  json.endArray().endObject();
  metrics.reset();
  fonts.reset();
  if (sizes) SDL_Quit();
  std::FILE* out = out_file != nullptr ? std::fopen(out_file, "w") : stdout;
  const bool written = out != nullptr && std::fprintf(out, "%s\n", json.text().c_str()) > 0;
  if (out != nullptr && out != stdout && std::fclose(out) != 0) {
    std::fprintf(stderr, "label-texts: cannot write %s\n", out_file);
    return 1;
  }
  if (!written) {
    std::fprintf(stderr, "label-texts: cannot write %s\n", out_file ? out_file : "the output");
    return 1;
  }
  return 0;
}
