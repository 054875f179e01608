// The pinned particle runs: each emitter mode's configuration, the run, the hash of every live
// particle's state and the hash each run must give. Any change in the emitter's arithmetic,
// its order of operations or its use of the generator changes a hash.
//
// Renewing the hashes after a deliberate change of emitter behaviour: run the ParticleDeterminism
// test, check that the behaviour tests in particle_emitter_test.cpp still pass (they say what
// the emitter must do), and copy the hashes the failures print into the table below, with the
// reason in the commit message. Only ever renew them for a change made on purpose.

#include "tests/engine/particle_determinism_runs.h"

#include <cinttypes>
#include <cstdio>

namespace particle_determinism {

namespace {

using engine::EmitterType;
using engine::ParticleConfig;
using engine::ParticleEmitter;
using engine::Point;

// FNV-1a over the exact bit patterns of the values it is fed.
class StateHash {
 public:
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ull;
    }
  }
  void add(float v) { add(&v, sizeof v); }
  void add(double v) { add(&v, sizeof v); }
  void add(std::uint64_t v) { add(&v, sizeof v); }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Everything an emitter shows of its particles: count, clock and each particle's position,
// size, rotation, colour, age and lifespan, in pool order.
void addEmitterState(const ParticleEmitter& e, StateHash& hash) {
  hash.add(static_cast<std::uint64_t>(e.count()));
  hash.add(e.elapsed());
  for (std::size_t i = 0; i < e.count(); ++i) {
    const engine::ParticleLook look = e.look(i);
    for (float v : {look.position.x, look.position.y, look.size, look.rotation, look.color.r,
                    look.color.g, look.color.b, look.color.a, e.age(i), e.lifespan(i)}) {
      hash.add(v);
    }
  }
}

// Every shared quantity varied, so each draw from the generator lands in the state. The
// values are this file's own, not the behaviour tests': editing those must not move a hash.
ParticleConfig variedBase() {
  ParticleConfig c;
  c.max_particles = 120;
  c.duration = -1;
  c.lifespan = 1.2f;
  c.lifespan_variance = 0.6f;
  c.angle = 70;
  c.angle_variance = 50;
  c.source_position = {4, -3};
  c.source_position_variance = {25, 8};
  c.start_size = 14;
  c.start_size_variance = 5;
  c.finish_size = 3;
  c.finish_size_variance = 2;
  c.rotation_start = 10;
  c.rotation_start_variance = 170;
  c.rotation_end = 300;
  c.rotation_end_variance = 60;
  c.start_color = {0.9f, 0.6f, 0.3f, 1};
  c.start_color_variance = {0.1f, 0.2f, 0.3f, 0.2f};
  c.finish_color = {0.2f, 0.3f, 0.9f, 0};
  c.finish_color_variance = {0.1f, 0.1f, 0.1f, 0};
  return c;
}

ParticleConfig gravity() {
  ParticleConfig c = variedBase();
  c.speed = 90;
  c.speed_variance = 35;
  c.gravity = {12, -60};
  return c;
}

ParticleConfig gravityWithAccelerations() {
  ParticleConfig c = gravity();
  c.radial_acceleration = -25;
  c.radial_acceleration_variance = 15;
  c.tangential_acceleration = 40;
  c.tangential_acceleration_variance = 20;
  return c;
}

ParticleConfig radius() {
  ParticleConfig c = variedBase();
  c.emitter_type = EmitterType::Radius;
  c.max_radius = 120;
  c.max_radius_variance = 30;
  c.min_radius = 10;
  c.min_radius_variance = 5;
  c.rotate_per_second = 150;
  c.rotate_per_second_variance = 90;
  return c;
}
}  // namespace

std::uint64_t runAndHash(const ParticleConfig& config) {
  ParticleEmitter emitter(config, 7);
  StateHash hash;
  for (int frame = 1; frame <= 300; ++frame) {
    const Point origin{200 + 0.5f * static_cast<float>(frame),
                       300 + 0.002f * static_cast<float>(frame * frame)};
    emitter.update(1.0 / 60.0, origin, 0.8f);
    if (frame % 50 == 0) addEmitterState(emitter, hash);
  }
  return hash.value();
}

std::string hex(std::uint64_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%016" PRIx64 "ull", v);
  return text;
}

std::span<const PinnedRun> pinnedRuns() {
  static const PinnedRun runs[] = {
      {"gravity", gravity, 0x3963dfe38db6b133ull},
      {"gravity with radial and tangential acceleration", gravityWithAccelerations,
       0x0c9c92051a10247eull},
      {"radius", radius, 0x37996c8ed3b33a5dull},
  };
  return runs;
}

}  // namespace particle_determinism
