#include "screens/screen_fields.h"

#include <cstdio>

namespace screens {

std::string slotName(const void* screen_field_address, std::size_t node_slots, const char* name,
                     const void* slot) {
  // A node field is one node pointer, an array field `node_slots` of them side by side.
  const auto first = reinterpret_cast<std::uintptr_t>(screen_field_address);
  const auto at = reinterpret_cast<std::uintptr_t>(slot);
  if (at < first || at >= first + node_slots * sizeof(engine::Node*)) return {};
  const std::size_t offset = at - first;
  if (offset % sizeof(engine::Node*) != 0) return {};
  if (node_slots == 1) return name;
  char element[64];
  std::snprintf(element, sizeof element, "%s[%zu]", name, offset / sizeof(engine::Node*));
  return element;
}

}  // namespace screens
