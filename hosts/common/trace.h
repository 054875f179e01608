#pragma once

#include <string>

namespace engine {
struct Event;
class Scene;
}  // namespace engine

namespace hosts {

// The replay host's output: JSON Lines, one object per recorded event and one per dump. Every
// object starts with "t" (virtual seconds since launch, six decimals) and "type".

// The line of one recorded event.
std::string traceEventLine(const engine::Event& event);

// The line of a dump of `scene` (the running scene, or null) at virtual time `t`: the layer's
// class name, every progress global, the layer's described fields and every node below the
// scene in drawing order.
std::string traceDumpLine(double t, const engine::Scene* scene);

}  // namespace hosts
