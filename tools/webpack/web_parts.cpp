// Writes how the browser's pack is split, as JSON: "later" lists the pictures of the screens
// after the title (level select, the levels, their overlays), which the page loads behind the
// title; every other file of the pack (the title's pictures, sounds, particles, fonts,
// settings, and files the game does not name) comes in the first part. "loading_picture" is
// the title's background, which the page shows while the first part loads. "mixing_rate" is
// the rate the page mixes the sound at: the highest sample rate among the pack's sounds, read
// from the files in PACK_DIR (a sound whose rate cannot be read counts as 44.1 kHz, with a
// line on stderr).
//
// Usage: web-parts OUTPUT_FILE PACK_DIR
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/packcheck/pack_mixing_rate.h"
#include "screens/pack_manifest.h"

namespace {

bool loadsLater(const screens::PackFile& file) {
  return file.kind == screens::PackFileKind::Image && file.screen != "title" &&
         file.screen != "game";
}

// The title's first picture that fills the screen: its background.
std::string titleBackground() {
  for (const screens::PackFile& file : screens::packManifest().files) {
    if (file.screen != "title" || file.kind != screens::PackFileKind::Image) continue;
    for (const screens::SizeRule& rule : file.rules) {
      if (rule.kind == screens::SizeRule::Kind::Exact) return file.name;
    }
  }
  return {};
}

// The manifest's names are plain file names; quotes and backslashes are escaped all the same.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: web-parts OUTPUT_FILE PACK_DIR\n");
    return 2;
  }
  std::vector<std::string> notes;
  const int mixing_rate = packcheck::packMixingRate(argv[2], notes);
  for (const std::string& note : notes) std::fprintf(stderr, "web-parts: %s\n", note.c_str());
  std::string json = "{\n  \"loading_picture\": " + quoted(titleBackground()) + ",\n";
  json += "  \"mixing_rate\": " + std::to_string(mixing_rate) + ",\n";
  json += "  \"later\": [";
  const char* separator = "\n    ";
  for (const screens::PackFile& file : screens::packManifest().files) {
    if (!loadsLater(file)) continue;
    json += separator + quoted(file.name);
    separator = ",\n    ";
  }
  json += "\n  ]\n}\n";
  std::ofstream out(argv[1], std::ios::binary);
  out << json;
  out.close();
  if (!out) {
    std::fprintf(stderr, "web-parts: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
