#pragma once

// A screen's fields as data: one table per screen lists them in declaration order, each under
// its C++ name. The table is the one place a field is named: it drives the description the
// hosts read (engine::Inspector) and the names of the nodes built into node fields, so a dump,
// a `tap-node` and the code always agree.
//
//   constexpr screens::Field<HelloWorld> kFields[] = {
//       SCREEN_FIELD(HelloWorld, touch_point),  // a value: described as it is
//       SCREEN_FIELD(HelloWorld, bg_sprite),    // a node: described as that node
//   };

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/geometry.h"
#include "engine/inspector.h"
#include "engine/node.h"

namespace screens {

template <class Screen>
struct Field {
  const char* name;
  // Hands the field's value to the inspector under `name`.
  void (*describe)(const Screen& screen, const char* name, engine::Inspector& out);
  // Where the field lies in a screen object; null for a value computed from the screen.
  const void* (*address)(const Screen& screen);
  // How many node references the field holds: 1 for a node field, N for an array of N nodes,
  // 0 for a value.
  std::size_t node_slots;
};

namespace field_detail {

template <class T>
struct MemberOf;
template <class S, class T>
struct MemberOf<T S::*> {
  using Screen = S;
  using Type = T;
};

inline void describe(engine::Inspector& out, const char* name, int value) {
  out.field(name, value);
}
inline void describe(engine::Inspector& out, const char* name, float value) {
  out.field(name, static_cast<double>(value));
}
inline void describe(engine::Inspector& out, const char* name, engine::Point value) {
  out.field(name, value);
}
inline void describe(engine::Inspector& out, const char* name, engine::Size value) {
  out.field(name, value);
}
template <std::derived_from<engine::Node> T>
void describe(engine::Inspector& out, const char* name, const T* node) {
  out.field(name, static_cast<const engine::Node*>(node));
}
template <std::size_t N>
void describe(engine::Inspector& out, const char* name, const std::array<int, N>& values) {
  out.field(name, std::span<const int>(values));
}
template <std::derived_from<engine::Node> T, std::size_t N>
void describe(engine::Inspector& out, const char* name, const std::array<T*, N>& nodes) {
  std::array<const engine::Node*, N> as_nodes{};
  for (std::size_t i = 0; i < N; ++i) as_nodes[i] = nodes[i];
  out.field(name, std::span<const engine::Node* const>(as_nodes));
}

template <class T>
constexpr std::size_t kNodeSlots = 0;
template <std::derived_from<engine::Node> T>
constexpr std::size_t kNodeSlots<T*> = 1;
template <std::derived_from<engine::Node> T, std::size_t N>
constexpr std::size_t kNodeSlots<std::array<T*, N>> = N;

}  // namespace field_detail

// The field `Member` (a pointer to a data member of the screen) under `name`.
template <auto Member>
constexpr Field<typename field_detail::MemberOf<decltype(Member)>::Screen> memberField(
    const char* name) {
  using Of = field_detail::MemberOf<decltype(Member)>;
  using Screen = typename Of::Screen;
  return {name,
          [](const Screen& screen, const char* n, engine::Inspector& out) {
            field_detail::describe(out, n, screen.*Member);
          },
          [](const Screen& screen) -> const void* { return &(screen.*Member); },
          field_detail::kNodeSlots<typename Of::Type>};
}

// A whole number the screen does not keep as a field of that name, read by `Get`.
template <class Screen, int (*Get)(const Screen&)>
constexpr Field<Screen> computedField(const char* name) {
  return {name,
          [](const Screen& screen, const char* n, engine::Inspector& out) {
            out.field(n, Get(screen));
          },
          [](const Screen&) -> const void* { return nullptr; }, 0};
}

// Describes every field of the table, in its order.
template <class Screen>
void describeFields(const Screen& screen, std::span<const Field<Screen>> fields,
                    engine::Inspector& out) {
  for (const Field<Screen>& f : fields) f.describe(screen, f.name, out);
}

// The name of the node field whose reference lies at `slot` in `screen`: the field's name, or
// "name[i]" for element i of an array field. Empty when no field of the table holds it.
std::string slotName(const void* screen_field_address, std::size_t node_slots, const char* name,
                     const void* slot);

template <class Screen>
std::string slotName(const Screen& screen, std::span<const Field<Screen>> fields,
                     const void* slot) {
  for (const Field<Screen>& f : fields) {
    if (f.node_slots == 0) continue;
    std::string name = slotName(f.address(screen), f.node_slots, f.name, slot);
    if (!name.empty()) return name;
  }
  return {};
}

}  // namespace screens

// One entry of a screen's field table: the data member `member` of `Screen`, named as in the code.
#define SCREEN_FIELD(Screen, member) ::screens::memberField<&Screen::member>(#member)
