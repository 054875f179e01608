// Pins the particle simulation, as the golden trace pins the game: each emitter mode's run
// gives its pinned hash (the table and how to renew it are in particle_determinism_runs.cpp;
// the browser tests check the same table in the WebAssembly build).

#include <gtest/gtest.h>

#include "tests/engine/particle_determinism_runs.h"

namespace {

using particle_determinism::hex;
using particle_determinism::PinnedRun;
using particle_determinism::runAndHash;

TEST(ParticleDeterminism, EachEmitterModeGivesItsPinnedStateAfter300Frames) {
  for (const PinnedRun& run : particle_determinism::pinnedRuns()) {
    const engine::ParticleConfig config = run.config();
    const std::uint64_t actual = runAndHash(config);
    EXPECT_EQ(hex(actual), hex(run.expected)) << run.mode;
    // The same run again gives the same state: the hash depends on nothing but the run.
    EXPECT_EQ(runAndHash(config), actual) << run.mode;
  }
}

}  // namespace
