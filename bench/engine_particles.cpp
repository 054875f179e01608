// Cost of the particle update against the simplest possible particle loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/particle_emitter.h"

namespace {

constexpr int kParticles = 1000;
constexpr double kFrame = 1.0 / 60.0;

void perParticle(benchmark::State& state) {
  // Seconds per particle; the console shows it with an SI prefix (n for nanoseconds).
  state.counters["per_particle"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kParticles,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// An emitter with lifespans so long that the 1,000 particles born up front all stay alive:
// each iteration measures the update of a full pool only. The plain effect is shaped like the
// game's own (gravity, varied speed and direction, no radial or tangential acceleration).
engine::ParticleConfig fullPool(engine::EmitterType type, bool accelerations) {
  engine::ParticleConfig c;
  c.emitter_type = type;
  c.max_particles = kParticles;
  c.lifespan = 1e7f;
  c.duration = -1;
  c.angle_variance = 180;
  c.speed = 60;
  c.speed_variance = 20;
  c.gravity = {0, -30};
  if (accelerations) {
    c.radial_acceleration = 15;
    c.radial_acceleration_variance = 5;
    c.tangential_acceleration = 25;
    c.tangential_acceleration_variance = 10;
  }
  c.source_position_variance = {40, 40};
  c.max_radius = 100;
  c.max_radius_variance = 20;
  c.rotate_per_second = 90;
  c.rotate_per_second_variance = 30;
  c.start_size = 16;
  c.start_size_variance = 4;
  c.finish_size = -1;
  return c;
}

void runFullPool(benchmark::State& state, engine::EmitterType type, bool accelerations) {
  engine::ParticleEmitter emitter(fullPool(type, accelerations), 7);
  emitter.update(1e7, {512, 384}, 1);  // owes the whole pool at once
  if (emitter.count() != kParticles) state.SkipWithError("pool not full");
  for (auto _ : state) {
    emitter.update(kFrame, {512, 384}, 1);
    benchmark::ClobberMemory();
  }
  if (emitter.count() != kParticles) state.SkipWithError("particles died");
  benchmark::DoNotOptimize(emitter.position(0));
  perParticle(state);
}

void BM_ParticleUpdate1000(benchmark::State& state) {
  runFullPool(state, engine::EmitterType::Gravity, false);
}
BENCHMARK(BM_ParticleUpdate1000);

// The same with radial and tangential acceleration, which need a unit vector per particle.
void BM_ParticleUpdate1000Accelerations(benchmark::State& state) {
  runFullPool(state, engine::EmitterType::Gravity, true);
}
BENCHMARK(BM_ParticleUpdate1000Accelerations);

// Radius mode: a cosine and a sine per particle.
void BM_ParticleUpdate1000RadiusMode(benchmark::State& state) {
  runFullPool(state, engine::EmitterType::Radius, false);
}
BENCHMARK(BM_ParticleUpdate1000RadiusMode);

// A realistic effect in its steady state: two-second lives, so about eight particles die and
// eight are born every frame beside the update of the rest.
void BM_ParticleUpdate1000WithBirths(benchmark::State& state) {
  engine::ParticleConfig c = fullPool(engine::EmitterType::Gravity, false);
  c.lifespan = 2;
  engine::ParticleEmitter emitter(c, 7);
  for (int i = 0; i < 240; ++i) emitter.update(kFrame, {512, 384}, 1);
  for (auto _ : state) {
    emitter.update(kFrame, {512, 384}, 1);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(emitter.count());
  perParticle(state);
}
BENCHMARK(BM_ParticleUpdate1000WithBirths);

// The baseline: 1,000 points moved by their velocities.
void BM_PlainLoop1000(benchmark::State& state) {
  std::vector<float> x(kParticles), y(kParticles), vx(kParticles), vy(kParticles);
  for (int i = 0; i < kParticles; ++i) {
    vx[static_cast<std::size_t>(i)] = static_cast<float>(i % 17) - 8;
    vy[static_cast<std::size_t>(i)] = static_cast<float>(i % 13) - 6;
  }
  const float dt = static_cast<float>(kFrame);
  for (auto _ : state) {
    float* __restrict px = x.data();
    float* __restrict py = y.data();
    const float* __restrict pvx = vx.data();
    const float* __restrict pvy = vy.data();
    for (int i = 0; i < kParticles; ++i) {
      px[i] += pvx[i] * dt;
      py[i] += pvy[i] * dt;
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(x.data());
  perParticle(state);
}
BENCHMARK(BM_PlainLoop1000);

}  // namespace
