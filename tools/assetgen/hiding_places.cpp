#include "tools/assetgen/hiding_places.h"

namespace assetgen {

// The level catalogue library is not in the build yet: no positions, so the pictures are
// busy everywhere but not crowded around the hiding places.
std::vector<std::array<float, 2>> hidingPlaces(int) {
  return {};
}

}  // namespace assetgen
