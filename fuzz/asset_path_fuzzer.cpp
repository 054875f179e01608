// Asset names: whatever a description file names, an accepted name stays inside the root.
#include <string>

#include "engine/asset_path.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::quietEngine();
  const std::string name(fuzzing::text(data, size));
  std::string path;
  if (!engine::resolveAssetPath("root", name, path)) return 0;
  if (path != "root/" + name) fuzzing::broken("the path is the name inside the root");
  if (name.find('\0') != std::string::npos) fuzzing::broken("no NUL byte reaches a path");
  if (name[0] == '/' || name[0] == '\\') fuzzing::broken("no absolute name");
  // No component, split at either slash, is "..".
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) fuzzing::broken("no parent component");
    start = end + 1;
  }
  return 0;
}
