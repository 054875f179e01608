#pragma once

#include <array>
#include <vector>

namespace assetgen {

// The design points (origin bottom left) where the level's ten objects are placed, in find
// order, as the level catalogue gives them.
std::vector<std::array<float, 2>> hidingPlaces(int level);

}  // namespace assetgen
