#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/render_list.h"

namespace engine {

struct PlistValue;

// The largest pool a description file may ask for; larger requests are cut to it.
inline constexpr int kMaxParticlesPerEmitter = 16384;

enum class EmitterType : std::uint8_t { Gravity = 0, Radius = 1 };

struct ColorF {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
};

// An emitter's description, as a particle description file gives it. A varied value is
// `base + variance * u` with u uniform in [-1, 1]. Angles are in degrees, lengths in pixels
// (multiplied by the emitter's scale when a particle is born), times in seconds.
struct ParticleConfig {
  EmitterType emitter_type = EmitterType::Gravity;
  int max_particles = 0;  // pool size
  double duration = -1;   // seconds of emission; negative emits for ever
  float lifespan = 0;
  float lifespan_variance = 0;
  float angle = 0;  // direction of emission
  float angle_variance = 0;
  Point source_position;  // offset of the birth point from the emitter
  Point source_position_variance;

  // Gravity mode.
  float speed = 0;
  float speed_variance = 0;
  Point gravity;
  float radial_acceleration = 0;  // away from the birth point
  float radial_acceleration_variance = 0;
  float tangential_acceleration = 0;  // counter-clockwise around the birth point
  float tangential_acceleration_variance = 0;

  // Radius mode: the particle circles its birth point while its radius goes from the start
  // (max) radius to the end (min) radius over its life.
  float max_radius = 0;
  float max_radius_variance = 0;
  float min_radius = 0;
  float min_radius_variance = 0;
  float rotate_per_second = 0;  // degrees per second around the birth point
  float rotate_per_second_variance = 0;

  // Drawing values, linear over a particle's life. A negative finish size means "the
  // particle's start size".
  float start_size = 0;
  float start_size_variance = 0;
  float finish_size = 0;
  float finish_size_variance = 0;
  float rotation_start = 0;
  float rotation_start_variance = 0;
  float rotation_end = 0;
  float rotation_end_variance = 0;
  ColorF start_color;
  ColorF start_color_variance{0, 0, 0, 0};
  ColorF finish_color;
  ColorF finish_color_variance{0, 0, 0, 0};
  int blend_src = kBlendSrcAlpha;
  int blend_dst = kBlendOneMinusSrcAlpha;

  std::string texture_file;                      // relative to the asset root
  std::vector<std::uint8_t> texture_image_data;  // compressed image bytes, when embedded

  // Particles born per second: max_particles / lifespan; 0 when the lifespan is not positive.
  double emissionRate() const;
};

// True for the GL blend factors a description file may name: 0, 1 and 0x300 to 0x307.
bool isBlendFactor(int value);

// Reads every particle key of a description file's root dict. Missing keys keep the defaults
// above. A value that cannot be used (not finite, an unknown emitter type or blend factor,
// Base64 that does not decode, a pool beyond kMaxParticlesPerEmitter) is replaced by its
// default and described in `problem` (the first such value; empty when there was none).
// Returns false only when `root` is not a dict.
bool readParticleConfig(const PlistValue& root, ParticleConfig& out, std::string& problem);

// The uniform variate generator an emitter owns: a PCG32 stream, so that a seed gives the
// same particles on every platform and standard library.
class ParticleRandom {
 public:
  explicit ParticleRandom(std::uint64_t seed);
  std::uint32_t next();
  // Uniform in [-1, 1).
  float signedUnit();

 private:
  std::uint64_t state_ = 0;
};

// A particle's drawing values, derived from its age.
struct ParticleLook {
  Point position;  // world coordinates
  float size = 0;
  float rotation = 0;  // degrees
  ColorF color;
};

// The particle simulation, free of the scene graph. Particles live in world coordinates:
// once born they no longer follow the emitter. Storage is one array per quantity, so the
// per-frame update runs down contiguous floats.
class ParticleEmitter {
 public:
  ParticleEmitter(ParticleConfig config, std::uint64_t seed);

  // Advances `dt` seconds: moves, accelerates and ages the live particles, drops those whose
  // life is over, then emits for the time left of the emission duration. New particles are
  // born at `origin` (the emitter's world position) plus the source offset, both times `scale`.
  void update(double dt, Point origin, float scale);

  std::size_t count() const { return count_; }
  // True while the emitter will still emit: not stopped, duration not over, a positive rate.
  bool isActive() const { return active_; }
  // Stops emission; live particles run out their lives.
  void stop() { active_ = false; }
  // Removes every particle and starts emitting again from time 0. The generator continues.
  void reset();
  const ParticleConfig& config() const { return config_; }
  // Seconds since construction or the last reset.
  double elapsed() const { return elapsed_; }

  ParticleLook look(std::size_t i) const;
  Point position(std::size_t i) const;
  float age(std::size_t i) const;
  float lifespan(std::size_t i) const;

 private:
  // Per-particle quantities. The four mode slots hold velocity and the two accelerations in
  // gravity mode; angle (radians), angular speed (radians per second), radius and radius
  // change per second in radius mode.
  enum Field : std::size_t {
    kPosX,
    kPosY,
    kBirthX,
    kBirthY,
    kMode0,
    kMode1,
    kMode2,
    kMode3,
    kAge,
    kLife,
    kSizeStart,
    kSizeEnd,
    kRotationStart,
    kRotationEnd,
    kColorStart,  // r, g, b, a
    kColorEnd = kColorStart + 4,
    kFieldCount = kColorEnd + 4,
  };
  static constexpr Field kVelX = kMode0, kVelY = kMode1, kRadialAccel = kMode2,
                         kTangentialAccel = kMode3;
  static constexpr Field kAngle = kMode0, kAngularSpeed = kMode1, kRadius = kMode2,
                         kRadiusDelta = kMode3;

  float* field(std::size_t f) { return storage_.data() + f * capacity_; }
  const float* field(std::size_t f) const { return storage_.data() + f * capacity_; }
  float at(std::size_t f, std::size_t i) const { return storage_[f * capacity_ + i]; }

  // Move and age every particle; return how many reached the end of their life.
  unsigned advanceGravity(float dt, float scale);
  unsigned advanceRadius(float dt);
  void removeDead();
  void emit(Point origin, float scale);
  float vary(float base, float variance) { return base + variance * random_.signedUnit(); }

  ParticleConfig config_;
  ParticleRandom random_;
  std::size_t capacity_ = 0;
  std::size_t count_ = 0;
  std::vector<float> storage_;  // kFieldCount arrays of capacity_ floats
  double elapsed_ = 0;
  double emit_credit_ = 0;  // particles owed by the rate but not yet born
  bool active_ = false;
  bool uses_accelerations_ = false;  // radial or tangential acceleration in gravity mode
};

}  // namespace engine
