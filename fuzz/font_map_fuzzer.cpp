// The font map: every entry has a name and a file, and relative files land in the asset root.
#include <string>

#include "engine/sdl/font_map_text.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto map = engine::sdl::parseFontMap(fuzzing::text(data, size), "assets");
  for (const auto& [name, files] : map) {
    if (name.empty() || files.empty()) fuzzing::broken("entries have a name and a file");
    for (const std::string& file : files) {
      if (file.empty()) fuzzing::broken("no empty file name");
      if (file[0] != '/' && file.rfind("assets/", 0) != 0) {
        fuzzing::broken("a relative file is inside the asset root");
      }
    }
  }
  return 0;
}
