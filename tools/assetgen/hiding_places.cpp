/*
 * Copies a level's hidden positions from the catalogue into plain coordinate pairs, keeping their
 * order.
 */
#include "tools/assetgen/hiding_places.h"

#include "screens/level/level_catalogue.h"

namespace assetgen {

std::vector<std::array<float, 2>> hidingPlaces(int level) {
  std::vector<std::array<float, 2>> places;
  for (const engine::Point& p : screens::levelSpec(level).hidden_positions)
    places.push_back({p.x, p.y});
  return places;
}

}  // namespace assetgen
