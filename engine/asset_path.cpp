#include "engine/asset_path.h"

#include "engine/log.h"

namespace engine {

bool resolveAssetPath(const std::string& root, const std::string& name, std::string& out) {
  if (name.empty()) {
    log("asset: refused an empty asset name");
    return false;
  }
  // A NUL byte would end the name early for the C library: "..\0/x.png" opens "..".
  if (name.find('\0') != std::string::npos) {
    log("asset: refused a name holding a NUL byte");
    return false;
  }
  if (name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':')) {
    log("asset: refused absolute path '%s'", name.c_str());
    return false;
  }
  // Any ".." component could climb out of the asset root.
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
      log("asset: refused path '%s' that leaves the asset folder", name.c_str());
      return false;
    }
    start = end + 1;
  }
  out = root.empty() ? name : root + "/" + name;
  return true;
}

}  // namespace engine
