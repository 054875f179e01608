#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/particle_emitter.h"

namespace particle_determinism {

// One emitter mode, run the same way every time, and the hash of its state that is pinned.
struct PinnedRun {
  const char* mode;
  engine::ParticleConfig (*config)();
  std::uint64_t expected;
};

// The pinned runs: gravity, gravity with radial and tangential acceleration, radius. The
// native test suite and the WebAssembly build check the same table.
std::span<const PinnedRun> pinnedRuns();

// 300 frames at 60 a second from seed 7, the emitter moving along a curve and scaled by 0.8,
// so particles are born, age and die several times over; the state is hashed every 50 frames.
std::uint64_t runAndHash(const engine::ParticleConfig& config);

// "0x0123456789abcdefull", as the table spells a hash.
std::string hex(std::uint64_t v);

}  // namespace particle_determinism
