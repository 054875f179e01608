/*
 * Reads a particle configuration from a plist dict and simulates the particles it describes. Each
 * attribute has its own run of capacity_ floats in one storage block, and the first count_ slots
 * of each run hold the living particles. An update moves and ages the living, removes those whose
 * life is over, then emits new ones from credit that builds up with time, so a new particle first
 * moves in the next update. Size, rotation and colour are not stepped; look() derives them from
 * age. The same configuration, seed and calls give the same particles.
 */
#include "engine/particle_emitter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "engine/base64.h"
#include "engine/plist.h"
#include "engine/sin_cos.h"
#include "engine/time.h"

namespace engine {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// 1/sqrt(x) for x >= 0 (finite at 0): the bit-level first guess refined by two Newton steps
// (relative error about 5e-6). Plain float arithmetic, so the particle loop vectorises; sqrtf may
// set errno, which keeps a compiler from vectorising a loop that calls it.
// The bits go through memcpy rather than std::bit_cast, which not every standard library
// here has; compilers turn either into a plain register move.
inline float inverseSqrt(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // Shifting halves the exponent and subtracting negates it, which comes close to the power -1/2.
  // For x = 0 the guess is large but finite, and each step below just multiplies it by 1.5.
  bits = 0x5f3759dfu - (bits >> 1);
  float y;
  std::memcpy(&y, &bits, sizeof y);
  y = y * (1.5f - 0.5f * x * y * y);
  y = y * (1.5f - 0.5f * x * y * y);
  return y;
}

// The per-frame loops. They take their arrays as restrict-qualified parameters, which is what
// lets compilers vectorise them (the arrays never overlap). Each returns how many particles
// reached the end of their life, so that the search for them runs only when there are some.

// Gravity mode without radial or tangential acceleration: the common case, kept minimal.
unsigned stepBallistic(std::size_t n, float dt, float gx_dt, float gy_dt, float* __restrict px,
                       float* __restrict py, float* __restrict vx, float* __restrict vy,
                       float* __restrict age, const float* __restrict life) {
  unsigned dead = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Velocity changes before position, so the move uses the new velocity: 10 with a gravity step
    // of -2 and dt 0.5 moves the particle by 4.
    vx[i] += gx_dt;
    vy[i] += gy_dt;
    px[i] += vx[i] * dt;
    py[i] += vy[i] * dt;
    age[i] += dt;
    // The comparison adds 0 or 1, which counts the dead without a branch in the loop.
    dead += age[i] >= life[i];
  }
  return dead;
}

unsigned stepGravity(std::size_t n, float dt, float gx, float gy, float* __restrict px,
                     float* __restrict py, float* __restrict vx, float* __restrict vy,
                     float* __restrict age, const float* __restrict life,
                     const float* __restrict bx, const float* __restrict by,
                     const float* __restrict radial, const float* __restrict tangential) {
  unsigned dead = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Unit vector from the birth point. At the birth point itself dx = dy = 0 and the
    // (large but finite) inverse length of 0 still gives the zero vector, so no branch.
    float dx = px[i] - bx[i];
    float dy = py[i] - by[i];
    float inverse_length = inverseSqrt(dx * dx + dy * dy);
    float rx = dx * inverse_length;
    float ry = dy * inverse_length;
    // Radial acceleration points away from the birth point, tangential a quarter turn on.
    float ax = gx + rx * radial[i] - ry * tangential[i];
    // The tangential direction is (-ry, rx). For a particle straight to the right of its birth
    // point, (1, 0) becomes (0, 1), so a positive value pushes it toward larger y.
    float ay = gy + ry * radial[i] + rx * tangential[i];
    vx[i] += ax * dt;
    vy[i] += ay * dt;
    px[i] += vx[i] * dt;
    py[i] += vy[i] * dt;
    age[i] += dt;
    dead += age[i] >= life[i];
  }
  return dead;
}

// Radius mode keeps angle and radius as its state and works out the position afresh from them each
// step. The centre is the one stored at birth, so living particles do not follow a moving emitter.
unsigned stepRadius(std::size_t n, float dt, float* __restrict px, float* __restrict py,
                    float* __restrict angle, float* __restrict radius, float* __restrict age,
                    const float* __restrict life, const float* __restrict cx,
                    const float* __restrict cy, const float* __restrict angular_speed,
                    const float* __restrict radius_delta) {
  unsigned dead = 0;
  for (std::size_t i = 0; i < n; ++i) {
    angle[i] += angular_speed[i] * dt;
    radius[i] += radius_delta[i] * dt;
    const SinCos turn = sinCos(angle[i]);
    px[i] = cx[i] + turn.cos * radius[i];
    py[i] = cy[i] + turn.sin * radius[i];
    age[i] += dt;
    dead += age[i] >= life[i];
  }
  return dead;
}

// Reads typed values from the root dict, noting the first value it had to replace.
class ConfigReader {
 public:
  // Both arguments are held by reference, so the dict and the string must outlive the reader.
  ConfigReader(const PlistValue& root, std::string& problem) : root_(root), problem_(problem) {}

  // A missing key quietly gives the fallback; a value of the wrong type or out of range gives it
  // too, but leaves a note.
  float number(const char* key, float fallback) {
    const PlistValue* v = root_.find(key);
    if (!v) return fallback;
    if (!v->isNumber()) {
      note("%s is not a number", key);
      return fallback;
    }
    double d = v->asNumber(fallback);
    // The range is checked on the double, because converting one too large for a float is
    // undefined. A value of 1e39 is finite but still falls back.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
      note("%s is out of range", key);
      return fallback;
    }
    return static_cast<float>(d);
  }

  // Keys are the prefix plus the channel name, such as startColorRed. The value already in out
  // serves as the fallback, so a missing channel keeps its default.
  void color(const char* prefix, ColorF& out) {
    static constexpr const char* kChannels[] = {"Red", "Green", "Blue", "Alpha"};
    float* channels[] = {&out.r, &out.g, &out.b, &out.a};
    for (int i = 0; i < 4; ++i) {
      std::string key = std::string(prefix) + kChannels[i];
      *channels[i] = number(key.c_str(), *channels[i]);
    }
  }

  int blend(const char* key, int fallback) {
    const float value = number(key, static_cast<float>(fallback));
    // The range is checked on the float: converting one beyond int's range is undefined.
    const bool in_range = value >= 0 && value <= 0x307;
    const int factor = in_range ? static_cast<int>(value) : -1;
    // Converting the factor back exposes fractions: 1.5 truncates to 1, which no longer equals the
    // value.
    if (!in_range || static_cast<float>(factor) != value || !isBlendFactor(factor)) {
      note("%s %g is not a blend factor", key, static_cast<double>(value));
      return fallback;
    }
    return factor;
  }

  void note(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (!problem_.empty()) return;
    char text[160];
    va_list args;
    va_start(args, format);
    // Text beyond 159 characters is cut and still terminated, so a long key cannot overrun the
    // buffer.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    problem_ = text;
  }

 private:
  const PlistValue& root_;
  std::string& problem_;
};

}  // namespace

// Spreads a full pool over one lifespan, so births keep pace with deaths: 100 particles living 2
// seconds give 50 per second. A lifespan that is not positive gives 0 rather than a division by
// zero.
double ParticleConfig::emissionRate() const {
  if (!(lifespan > 0) || max_particles <= 0) return 0;
  return static_cast<double>(max_particles) / static_cast<double>(lifespan);
}

bool isBlendFactor(int value) {
  return value == 0 || value == 1 || (value >= 0x300 && value <= 0x307);
}

// Returns false only when the root is not a dict. Other bad values are replaced or clamped and the
// first one is described in problem, so callers can get true together with a non-empty problem.
bool readParticleConfig(const PlistValue& root, ParticleConfig& out, std::string& problem) {
  out = ParticleConfig{};
  problem.clear();
  if (root.kind != PlistValue::Kind::Dict) {
    problem = "the root value is not a dict";
    return false;
  }
  ConfigReader r(root, problem);
  ParticleConfig& c = out;

  float type = r.number("emitterType", 0);
  if (type == 1) {
    c.emitter_type = EmitterType::Radius;
  } else if (type != 0) {
    // Types are compared as floats, so 0.5 is unknown as well. The default mode stays in place.
    r.note("emitterType %g is unknown", static_cast<double>(type));
  }
  // Rounding down comes before the range test: 10.9 becomes 10, while -0.5 becomes -1 and is
  // reported as negative.
  float max_particles = std::floor(r.number("maxParticles", 0));
  if (max_particles < 0) {
    r.note("maxParticles is negative");
    max_particles = 0;
  } else if (max_particles > kMaxParticlesPerEmitter) {
    r.note("maxParticles %g is more than %d", static_cast<double>(max_particles),
           kMaxParticlesPerEmitter);
    max_particles = kMaxParticlesPerEmitter;
  }
  c.max_particles = static_cast<int>(max_particles);
  // A missing duration reads as -1, and with a negative duration emission does not stop by itself.
  c.duration = r.number("duration", -1);
  c.lifespan = r.number("particleLifespan", 0);
  c.lifespan_variance = r.number("particleLifespanVariance", 0);
  c.angle = r.number("angle", 0);
  c.angle_variance = r.number("angleVariance", 0);
  c.source_position = {r.number("sourcePositionx", 0), r.number("sourcePositiony", 0)};
  c.source_position_variance = {r.number("sourcePositionVariancex", 0),
                                r.number("sourcePositionVariancey", 0)};

  c.speed = r.number("speed", 0);
  c.speed_variance = r.number("speedVariance", 0);
  c.gravity = {r.number("gravityx", 0), r.number("gravityy", 0)};
  c.radial_acceleration = r.number("radialAcceleration", 0);
  c.radial_acceleration_variance = r.number("radialAccelVariance", 0);
  c.tangential_acceleration = r.number("tangentialAcceleration", 0);
  c.tangential_acceleration_variance = r.number("tangentialAccelVariance", 0);

  c.max_radius = r.number("maxRadius", 0);
  c.max_radius_variance = r.number("maxRadiusVariance", 0);
  c.min_radius = r.number("minRadius", 0);
  c.min_radius_variance = r.number("minRadiusVariance", 0);
  c.rotate_per_second = r.number("rotatePerSecond", 0);
  c.rotate_per_second_variance = r.number("rotatePerSecondVariance", 0);

  c.start_size = r.number("startParticleSize", 0);
  c.start_size_variance = r.number("startParticleSizeVariance", 0);
  c.finish_size = r.number("finishParticleSize", 0);
  c.finish_size_variance = r.number("finishParticleSizeVariance", 0);
  c.rotation_start = r.number("rotationStart", 0);
  c.rotation_start_variance = r.number("rotationStartVariance", 0);
  c.rotation_end = r.number("rotationEnd", 0);
  c.rotation_end_variance = r.number("rotationEndVariance", 0);
  r.color("startColor", c.start_color);
  r.color("startColorVariance", c.start_color_variance);
  r.color("finishColor", c.finish_color);
  r.color("finishColorVariance", c.finish_color_variance);
  c.blend_src = r.blend("blendFuncSource", kBlendSrcAlpha);
  c.blend_dst = r.blend("blendFuncDestination", kBlendOneMinusSrcAlpha);

  c.texture_file = root.string("textureFileName");
  // Tools write the embedded image as a Base64 <string>; a <data> element is decoded already.
  if (const PlistValue* image = root.find("textureImageData")) {
    if (image->kind == PlistValue::Kind::Data) {
      c.texture_image_data = image->data;
    } else if (image->kind == PlistValue::Kind::String) {
      if (!decodeBase64(image->text, c.texture_image_data)) {
        r.note("textureImageData is not Base64");
      }
    } else {
      r.note("textureImageData is neither a string nor data");
    }
  }
  return true;
}

// Adding the seed between two steps lets the multiplier spread its bits before the first value is
// used. The results of both calls are dropped; only their effect on state_ matters.
ParticleRandom::ParticleRandom(std::uint64_t seed) {
  next();
  state_ += seed;
  next();
}

// A PCG generator: a 64-bit linear congruential state whose old value is folded to 32 bits and
// then rotated by its top five bits. Changing a constant or a shift changes the particles that a
// given seed produces.
std::uint32_t ParticleRandom::next() {
  constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
  constexpr std::uint64_t kIncrement = 1442695040888963407ull;
  std::uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
  auto rotation = static_cast<std::uint32_t>(old >> 59);
  // The mask matters when rotation is 0: shifting a 32-bit value by 32 is undefined, while 32 & 31
  // gives a shift of 0 and leaves the value as it is.
  return (xorshifted >> rotation) | (xorshifted << ((32 - rotation) & 31));
}

// The result lies in [-1, 1): a k of 0 gives -1, 8388608 gives 0, and the largest, 16777215, gives
// just under 1.
float ParticleRandom::signedUnit() {
  // 24 random bits fill a float's mantissa exactly: k / 2^23 - 1 for k in [0, 2^24).
  return static_cast<float>(next() >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

ParticleEmitter::ParticleEmitter(ParticleConfig config, std::uint64_t seed)
    : config_(std::move(config)), random_(seed) {
  // Clamped here as well, because a configuration can be built without readParticleConfig. This
  // bounds the storage and rules out a negative size.
  capacity_ =
      static_cast<std::size_t>(std::clamp(config_.max_particles, 0, kMaxParticlesPerEmitter));
  // The runs lie end to end, so field f of particle i is at f * capacity_ + i. With a capacity of
  // 100, field 2 of particle 5 is at 205.
  storage_.assign(kFieldCount * capacity_, 0.0f);
  const ParticleConfig& c = config_;
  // Variances count too, since a mean of 0 with some variance still gives particles an
  // acceleration. The answer is fixed here because it selects the loop for each gravity step.
  uses_accelerations_ = c.radial_acceleration != 0 || c.radial_acceleration_variance != 0 ||
                        c.tangential_acceleration != 0 || c.tangential_acceleration_variance != 0;
  reset();
}

// Empties the pool and restarts emission, but leaves the random state running, so the next run
// draws different particles from the last. A duration of exactly 0 leaves the emitter inactive.
void ParticleEmitter::reset() {
  count_ = 0;
  elapsed_ = 0;
  emit_credit_ = 0;
  active_ = config_.emissionRate() > 0 && config_.duration != 0;
}

// The origin is applied at birth only, so moving the emitter leaves living particles where they
// are. Scale is also stored into each particle at birth, except for gravity, which follows the
// current scale.
void ParticleEmitter::update(double dt, Point origin, float scale) {
  // An infinite or NaN step would spoil positions, elapsed_ and the credit for good, so it is
  // dropped whole.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  if (count_ > 0) {
    unsigned dead = config_.emitter_type == EmitterType::Radius
                        ? advanceRadius(static_cast<float>(dt))
                        : advanceGravity(static_cast<float>(dt), scale);
    if (dead > 0) removeDead();
  }

  if (active_) {
    // Emit only for the part of this step that lies inside the emission duration.
    double emit_time = dt;
    // With duration 1.0, elapsed_ 0.9 and dt 0.25, only 0.1 seconds of this step emit.
    if (config_.duration >= 0) emit_time = std::clamp(config_.duration - elapsed_, 0.0, dt);
    emit_credit_ += emit_time * config_.emissionRate();
    // Credit is counted in particles and its fraction carries over: 50 per second over 0.03
    // seconds gives 1.5, so one is emitted and 0.5 is kept. The epsilon lets a credit that
    // rounding left just short of 1 still count.
    while (count_ < capacity_ && emit_credit_ + kTimeEpsilon >= 1) {
      emit(origin, scale);
      // Credit is spent even when emit() returns without adding a particle. Otherwise a
      // configuration that keeps drawing lives of 0 or less would hold the loop here.
      emit_credit_ -= 1;
    }
    // With the pool full, owe at most one particle, so a freed slot does not cause a burst.
    emit_credit_ = std::min(emit_credit_, 1.0);
  }

  // Advanced after emission, because the clamp above needs the time at which this step began. Once
  // active_ turns false, living particles still move and age until they die.
  elapsed_ += dt;
  if (config_.duration >= 0 && elapsed_ + kTimeEpsilon >= config_.duration) active_ = false;
}

unsigned ParticleEmitter::advanceGravity(float dt, float scale) {
  const float gx = config_.gravity.x * scale;
  const float gy = config_.gravity.y * scale;
  // Without accelerations the velocity change is the same for all particles, so gravity times dt
  // is worked out once, outside the loop.
  if (!uses_accelerations_) {
    return stepBallistic(count_, dt, gx * dt, gy * dt, field(kPosX), field(kPosY), field(kVelX),
                         field(kVelY), field(kAge), field(kLife));
  }
  return stepGravity(count_, dt, gx, gy, field(kPosX), field(kPosY), field(kVelX), field(kVelY),
                     field(kAge), field(kLife), field(kBirthX), field(kBirthY), field(kRadialAccel),
                     field(kTangentialAccel));
}

// Takes no scale, because emit() has already scaled the radii that the step uses.
unsigned ParticleEmitter::advanceRadius(float dt) {
  return stepRadius(count_, dt, field(kPosX), field(kPosY), field(kAngle), field(kRadius),
                    field(kAge), field(kLife), field(kBirthX), field(kBirthY), field(kAngularSpeed),
                    field(kRadiusDelta));
}

void ParticleEmitter::removeDead() {
  const float* age = field(kAge);
  const float* life = field(kLife);
  // The index stays put after a swap, since the particle moved in may be dead as well. With A
  // dead, B alive and C dead, C takes slot 0, is found dead, and B takes the slot after it.
  std::size_t i = 0;
  while (i < count_) {
    if (age[i] < life[i]) {
      ++i;
      continue;
    }
    // Swap-remove: the last particle takes the dead one's slot in every array.
    std::size_t last = count_ - 1;
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      float* values = storage_.data() + f * capacity_;
      values[i] = values[last];
    }
    --count_;
  }
}

// Fills the slot at count_, so the caller must first make sure that count_ is below capacity_.
// Lengths, speeds and accelerations are scaled; times, angles and colours are not.
void ParticleEmitter::emit(Point origin, float scale) {
  const ParticleConfig& c = config_;
  // The draws happen in a fixed order, so a seed fixes every particle.
  float life = vary(c.lifespan, c.lifespan_variance);
  if (!(life > 0)) return;  // a particle with no life is never shown
  // The spread is kept apart from the birth point because the modes use it differently. Radius
  // mode moves the centre by it; gravity mode moves only the starting position, so accelerations
  // are still measured from the point without spread.
  float offset_x = vary(0, c.source_position_variance.x) * scale;
  float offset_y = vary(0, c.source_position_variance.y) * scale;
  float birth_x = origin.x + c.source_position.x * scale;
  float birth_y = origin.y + c.source_position.y * scale;
  float angle = vary(c.angle, c.angle_variance) * kRadiansPerDegree;

  // The slot is taken only once the life is known to be positive. Fields of the other mode keep
  // what the slot held before, which is harmless because this mode's step does not read them.
  std::size_t i = count_++;
  auto set = [&](std::size_t f, float value) { storage_[f * capacity_ + i] = value; };
  set(kAge, 0);
  set(kLife, life);
  if (c.emitter_type == EmitterType::Radius) {
    // Radius mode circles the birth point (spread included), from the max to the min radius.
    float start_radius = vary(c.max_radius, c.max_radius_variance) * scale;
    // The radius changes at a steady rate that reaches this value at the end of life: from 100 to
    // 20 over 4 seconds is -20 per second.
    float end_radius = vary(c.min_radius, c.min_radius_variance) * scale;
    float center_x = birth_x + offset_x;
    float center_y = birth_y + offset_y;
    set(kBirthX, center_x);
    set(kBirthY, center_y);
    set(kAngle, angle);
    set(kAngularSpeed, vary(c.rotate_per_second, c.rotate_per_second_variance) * kRadiansPerDegree);
    set(kRadius, start_radius);
    set(kRadiusDelta, (end_radius - start_radius) / life);
    // The position is set here too, because the particle can be looked at before its first step.
    const SinCos turn = sinCos(angle);
    set(kPosX, center_x + turn.cos * start_radius);
    set(kPosY, center_y + turn.sin * start_radius);
  } else {
    // Gravity mode accelerates radially and tangentially relative to the birth point.
    float speed = vary(c.speed, c.speed_variance) * scale;
    set(kBirthX, birth_x);
    set(kBirthY, birth_y);
    set(kPosX, birth_x + offset_x);
    set(kPosY, birth_y + offset_y);
    const SinCos direction = sinCos(angle);
    set(kVelX, direction.cos * speed);
    set(kVelY, direction.sin * speed);
    set(kRadialAccel, vary(c.radial_acceleration, c.radial_acceleration_variance) * scale);
    set(kTangentialAccel,
        vary(c.tangential_acceleration, c.tangential_acceleration_variance) * scale);
  }

  float start_size = std::max(0.0f, vary(c.start_size, c.start_size_variance)) * scale;
  // A negative finish size means the particle keeps its start size. No random value is drawn in
  // that case, which shifts the draws that follow.
  float end_size = c.finish_size < 0
                       ? start_size
                       : std::max(0.0f, vary(c.finish_size, c.finish_size_variance)) * scale;
  set(kSizeStart, start_size);
  set(kSizeEnd, end_size);
  set(kRotationStart, vary(c.rotation_start, c.rotation_start_variance));
  set(kRotationEnd, vary(c.rotation_end, c.rotation_end_variance));

  const float start[4] = {c.start_color.r, c.start_color.g, c.start_color.b, c.start_color.a};
  const float start_var[4] = {c.start_color_variance.r, c.start_color_variance.g,
                              c.start_color_variance.b, c.start_color_variance.a};
  const float end[4] = {c.finish_color.r, c.finish_color.g, c.finish_color.b, c.finish_color.a};
  const float end_var[4] = {c.finish_color_variance.r, c.finish_color_variance.g,
                            c.finish_color_variance.b, c.finish_color_variance.a};
  // Both end colours are clamped at birth, so the blend between them in look() stays within 0 to 1
  // without a further check.
  for (std::size_t k = 0; k < 4; ++k) {
    set(kColorStart + k, clamp01(vary(start[k], start_var[k])));
  }
  for (std::size_t k = 0; k < 4; ++k) {
    set(kColorEnd + k, clamp01(vary(end[k], end_var[k])));
  }
}

ParticleLook ParticleEmitter::look(std::size_t i) const {
  float life = at(kLife, i);
  // The fraction of life used up, capped at 1; a life of 0 counts as finished instead of dividing
  // by zero. At age 1 of 4 it is 0.25, so a size going from 8 to 16 is now 10.
  float t = life > 0 ? std::min(1.0f, at(kAge, i) / life) : 1.0f;
  auto lerp = [t](float a, float b) { return a + (b - a) * t; };
  ParticleLook look;
  look.position = position(i);
  look.size = lerp(at(kSizeStart, i), at(kSizeEnd, i));
  look.rotation = lerp(at(kRotationStart, i), at(kRotationEnd, i));
  look.color.r = lerp(at(kColorStart, i), at(kColorEnd, i));
  look.color.g = lerp(at(kColorStart + 1, i), at(kColorEnd + 1, i));
  look.color.b = lerp(at(kColorStart + 2, i), at(kColorEnd + 2, i));
  look.color.a = lerp(at(kColorStart + 3, i), at(kColorEnd + 3, i));
  return look;
}

// The index must be below count_, as later slots hold leftovers. It does not identify a particle
// across updates, because removal moves the last one into a freed slot.
Point ParticleEmitter::position(std::size_t i) const {
  return {at(kPosX, i), at(kPosY, i)};
}
float ParticleEmitter::age(std::size_t i) const {
  return at(kAge, i);
}
float ParticleEmitter::lifespan(std::size_t i) const {
  return at(kLife, i);
}

}  // namespace engine
