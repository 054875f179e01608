/*
 * Checks how an emitter gives birth to, moves, draws and retires particles, and how its
 * configuration is read from a plist. The emitter tests start from a plain configuration of 100
 * particles a second, change a few fields, step the emitter with fixed time steps and compare
 * counts, positions and looks with values worked out by hand. Seeds are fixed, so the runs can be
 * repeated exactly. The configuration tests wrap key and value pairs in a small plist, parse it,
 * and then check both the fields and the text that reports replaced values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/particle_emitter.h"
#include "engine/plist.h"

namespace {

using engine::EmitterType;
using engine::ParticleConfig;
using engine::ParticleEmitter;
using engine::Point;

// The frame counts in the tests rely on this step: 60 frames are one second and 15 are a quarter.
constexpr double kDt = 1.0 / 60.0;

// A gravity emitter with nothing varied: 100 particles a second living one second each.
ParticleConfig plainConfig() {
  // The emission rate is the pool size divided by the lifespan, here 100 / 1. A duration of -1
  // means that emission never ends by itself.
  ParticleConfig c;
  c.max_particles = 100;
  c.lifespan = 1;
  c.duration = -1;
  return c;
}

// Every quantity varied, so that any change in the generator's use shows.
ParticleConfig variedConfig() {
  ParticleConfig c = plainConfig();
  // Lives fall between 0.5 and 1.5 seconds, so each particle born has some life.
  c.lifespan_variance = 0.5f;
  c.angle = 90;
  c.angle_variance = 45;
  c.speed = 80;
  c.speed_variance = 30;
  c.source_position_variance = {20, 5};
  c.gravity = {0, -40};
  c.radial_acceleration = 10;
  c.radial_acceleration_variance = 5;
  c.tangential_acceleration = 20;
  c.tangential_acceleration_variance = 10;
  c.start_size = 12;
  c.start_size_variance = 4;
  c.finish_size = 2;
  c.finish_size_variance = 1;
  c.rotation_start_variance = 180;
  c.rotation_end = 360;
  c.start_color_variance = {0.2f, 0.2f, 0.2f, 0.1f};
  return c;
}

// Holds the emitter still at one origin and scale for the whole run. Tests that move it, or that
// need a look at each frame, call update themselves.
void run(ParticleEmitter& e, int frames, Point origin = {0, 0}, float scale = 1) {
  for (int i = 0; i < frames; ++i) e.update(kDt, origin, scale);
}

// Steps three emitters side by side, two sharing a seed and one with the next seed. The first two
// are compared with exact equality, since the same seed and the same arithmetic must give the same
// bits.
TEST(ParticleEmitter, SameSeedSameParticles) {
  for (EmitterType type : {EmitterType::Gravity, EmitterType::Radius}) {
    ParticleConfig c = variedConfig();
    c.emitter_type = type;
    // Set for both passes, so that the radius pass also has varied quantities that draw on the
    // generator.
    c.max_radius = 50;
    c.max_radius_variance = 10;
    c.rotate_per_second = 90;
    c.rotate_per_second_variance = 30;
    ParticleEmitter a(c, 1234);
    ParticleEmitter b(c, 1234);
    ParticleEmitter other(c, 1235);
    bool differs = false;
    for (int frame = 0; frame < 120; ++frame) {
      Point origin{static_cast<float>(frame), 100};  // a moving emitter
      a.update(kDt, origin, 1.5f);
      b.update(kDt, origin, 1.5f);
      other.update(kDt, origin, 1.5f);
      // Must stop the test on a mismatch, because the loop below uses a's count to index b as
      // well.
      ASSERT_EQ(a.count(), b.count());
      for (std::size_t i = 0; i < a.count(); ++i) {
        engine::ParticleLook la = a.look(i), lb = b.look(i);
        ASSERT_EQ(la.position, lb.position) << "frame " << frame << " particle " << i;
        ASSERT_EQ(la.size, lb.size);
        ASSERT_EQ(la.rotation, lb.rotation);
        ASSERT_EQ(la.color.r, lb.color.r);
        ASSERT_EQ(la.color.a, lb.color.a);
        // The third emitter's lifespans differ, so it may hold fewer particles at this moment; the
        // index is checked first. One differing position is enough.
        if (i < other.count() && !(other.position(i) == la.position)) differs = true;
      }
    }
    // Shows that the comparisons had particles to work on.
    EXPECT_GT(a.count(), 0u);
    EXPECT_TRUE(differs) << "another seed should give other particles";
  }
}

// Covers the separate conditions that keep an emitter silent: no life, a negative life, no pool
// and no duration.
TEST(ParticleEmitter, ThatCannotEmitEmitsNothing) {
  ParticleConfig zero_life = plainConfig();
  zero_life.lifespan = 0;
  ParticleConfig negative_life = plainConfig();
  negative_life.lifespan = -1;
  ParticleConfig no_pool = plainConfig();
  no_pool.max_particles = 0;
  ParticleConfig no_duration = plainConfig();
  no_duration.duration = 0;
  for (const ParticleConfig& c : {zero_life, negative_life, no_pool, no_duration}) {
    // The rate depends on pool and lifespan only. The configuration with no duration still has a
    // rate of 100, yet its emitter must be inactive.
    EXPECT_EQ(c.emissionRate() > 0, c.max_particles > 0 && c.lifespan > 0);
    ParticleEmitter e(c, 1);
    EXPECT_FALSE(e.isActive());
    // Ten seconds, long enough for a slow leak of particles to show.
    run(e, 600);
    EXPECT_EQ(e.count(), 0u);
  }
  // Variance that leaves a particle no life skips that particle instead of showing it.
  ParticleConfig varied_to_nothing = plainConfig();
  // Lifespans range from -0.99 to 1.01 seconds, so about half of the draws leave no life.
  varied_to_nothing.lifespan = 0.01f;
  varied_to_nothing.lifespan_variance = 1;
  ParticleEmitter e(varied_to_nothing, 3);
  for (int i = 0; i < 60; ++i) {
    e.update(kDt, {}, 1);
    for (std::size_t k = 0; k < e.count(); ++k) EXPECT_GT(e.lifespan(k), 0);
  }
}

TEST(ParticleEmitter, EmitsAtTheRateUntilTheDurationEnds) {
  ParticleConfig c = plainConfig();
  c.max_particles = 1000;
  c.lifespan = 10;  // 100 a second, none dying in this test
  c.duration = 0.5;
  ParticleEmitter e(c, 1);
  run(e, 15);
  // 15 frames are 0.25 s, and at 100 a second that makes 25 particles.
  EXPECT_EQ(e.count(), 25u);  // 0.25 s
  EXPECT_TRUE(e.isActive());
  run(e, 15);
  EXPECT_EQ(e.count(), 50u);  // 0.5 s: the whole duration
  EXPECT_FALSE(e.isActive());
  run(e, 60);
  EXPECT_EQ(e.count(), 50u);  // nothing after the end
  // A duration ending inside a step emits only for the part before it.
  c.duration = 0.105;
  // The first step uses 0.1 s and emits 10. Only 0.005 s of the duration remains for the second,
  // worth half a particle, so the total stays 10; counting the whole second step would give 20.
  ParticleEmitter coarse(c, 1);
  coarse.update(0.1, {}, 1);
  coarse.update(0.1, {}, 1);
  EXPECT_EQ(coarse.count(), 10u);
}

TEST(ParticleEmitter, ParticlesDieAndTheEmitterRunsOut) {
  ParticleConfig c = plainConfig();
  c.duration = 1;
  ParticleEmitter e(c, 1);
  std::size_t most = 0;
  // 200 frames are about 3.3 seconds: one second of emission, one more for the last particle to
  // die, and a margin.
  for (int i = 0; i < 200; ++i) {
    e.update(kDt, {}, 1);
    most = std::max(most, e.count());
    // A particle whose age reaches its lifespan must be gone by the end of that same update, so a
    // caller never sees an expired one.
    for (std::size_t k = 0; k < e.count(); ++k) EXPECT_LT(e.age(k), e.lifespan(k));
  }
  EXPECT_LE(most, 100u);
  // The rate times the lifespan is 100, the size of the pool. The small allowance covers births
  // and deaths falling on frame boundaries.
  EXPECT_GE(most, 98u);
  EXPECT_EQ(e.count(), 0u);  // every particle lived its second after the last was born
}

TEST(ParticleEmitter, ForeverKeepsAFullPool) {
  ParticleConfig c = plainConfig();
  c.max_particles = 30;
  c.lifespan = 2;  // 15 a second
  ParticleEmitter e(c, 1);
  // 30 seconds are fifteen lifespans, so slots must be reused many times. Births at 15 a second
  // balance deaths when 30 particles are alive, and one may be missing between a death and the
  // next birth.
  run(e, 60 * 30);
  EXPECT_TRUE(e.isActive());
  EXPECT_LE(e.count(), 30u);
  EXPECT_GE(e.count(), 29u);
}

TEST(ParticleEmitter, StopAndReset) {
  ParticleEmitter e(plainConfig(), 1);
  run(e, 30);
  EXPECT_GT(e.count(), 0u);
  // Ends emission only; particles already born live out their time.
  e.stop();
  EXPECT_FALSE(e.isActive());
  std::size_t before = e.count();
  e.update(kDt, {}, 1);
  EXPECT_LE(e.count(), before);
  // With the update above this makes 62 frames since the stop, just over the one second that the
  // youngest particle can live.
  run(e, 61);
  EXPECT_EQ(e.count(), 0u);
  e.reset();
  EXPECT_TRUE(e.isActive());
  EXPECT_EQ(e.elapsed(), 0);
  // Six frames are 0.1 s, which at 100 a second gives 10 particles, as from a new emitter.
  run(e, 6);
  EXPECT_EQ(e.count(), 10u);
}

TEST(ParticleEmitter, GravityModeMotion) {
  ParticleConfig c = plainConfig();
  c.speed = 100;  // angle 0: along +x
  c.gravity = {0, -50};
  c.source_position = {10, 20};
  // At 100 particles a second, a step of 0.01 s brings one birth per update, so each particle's
  // slot and age are known.
  const float dt = 0.01f;
  const float scale = 2;
  ParticleEmitter e(c, 1);
  e.update(dt, {100, 100}, scale);  // one particle is born at the emitter plus the offset
  ASSERT_EQ(e.count(), 1u);
  // The source position is scaled before the origin is added: (100 + 10 × 2, 100 + 20 × 2). A
  // particle does not move in the step of its birth.
  EXPECT_EQ(e.position(0), (Point{120, 140}));
  e.update(dt, {500, 500}, scale);  // born particles do not follow the emitter
  ASSERT_EQ(e.count(), 2u);
  // Velocity first, then position (both scaled): v = (200, -100 dt), p += v dt.
  EXPECT_FLOAT_EQ(e.position(0).x, 120 + 200 * dt);
  // Scaled gravity is -100, so the velocity is -1 after 0.01 s and the particle drops 0.01. Moving
  // before changing the velocity would leave y at 140 in this step.
  EXPECT_FLOAT_EQ(e.position(0).y, 140 - 100 * dt * dt);
  EXPECT_EQ(e.position(1), (Point{520, 540}));
  // Two updates have passed but the age is one step, because ageing starts with the update after
  // birth.
  EXPECT_FLOAT_EQ(e.age(0), dt);
}

// Position of the first particle born, `steps` frames after the emitter starts.
Point firstParticleAfter(ParticleConfig c, int steps) {
  // Replaces the caller's pool and lifespan but keeps the rate at 1000 / 10 = 100 a second, so the
  // first birth still falls in the first frame. The configuration is a copy, so the caller's is
  // untouched.
  c.max_particles = 1000;
  c.lifespan = 10;  // nothing dies, so the first particle stays in the first slot
  ParticleEmitter e(c, 1);
  run(e, steps);
  return e.position(0);
}

TEST(ParticleEmitter, RadialAndTangentialAccelerations) {
  ParticleConfig c = plainConfig();
  c.speed = 50;
  Point plain = firstParticleAfter(c, 60);
  // At the default angle of 0 the particle stays on the x axis, which gives the runs below a
  // straight path to compare with.
  EXPECT_NEAR(plain.y, 0, 1e-4);

  ParticleConfig radial = c;
  radial.radial_acceleration = 100;  // away from the birth point: speeds up along +x
  Point pushed = firstParticleAfter(radial, 60);
  EXPECT_GT(pushed.x, plain.x + 30);  // about a t^2 / 2 = 49
  // The push is along the line from the birth point, which is the x axis here, so nothing may turn
  // the particle aside.
  EXPECT_NEAR(pushed.y, 0, 1e-4);

  ParticleConfig pulled = c;
  pulled.radial_acceleration = -100;
  // Starting at speed 50, a pull of 100 stops the particle after half a second and brings it back
  // close to its birth point, against about 49 for the plain run.
  EXPECT_LT(firstParticleAfter(pulled, 60).x, plain.x - 30);

  ParticleConfig tangential = c;
  tangential.tangential_acceleration = 100;  // counter-clockwise: turns towards +y
  Point turned = firstParticleAfter(tangential, 60);
  EXPECT_GT(turned.y, 10);
  tangential.tangential_acceleration = -100;
  // The sign chooses the side: a negative value bends the same path clockwise, towards -y.
  EXPECT_LT(firstParticleAfter(tangential, 60).y, -10);
}

TEST(ParticleEmitter, RadiusModeCirclesFromMaxToMinRadius) {
  ParticleConfig c = plainConfig();
  c.emitter_type = EmitterType::Radius;
  c.max_radius = 100;
  c.min_radius = 0;
  c.rotate_per_second = 90;
  // If these leaked into this mode they would throw the particle hundreds of units off within half
  // a second, far beyond the tolerances below.
  c.speed = 1000;  // gravity-mode keys are ignored in radius mode
  c.gravity = {0, -1000};
  const double dt = 0.01;
  ParticleEmitter e(c, 1);
  e.update(dt, {50, 50}, 1);  // born at angle 0, radius 100
  ASSERT_EQ(e.count(), 1u);
  EXPECT_NEAR(e.position(0).x, 150, 1e-3);
  EXPECT_NEAR(e.position(0).y, 50, 1e-3);
  // 50 steps of 0.01 s make half of the one second life. The angle has then turned 90 × 0.5 = 45
  // degrees and the radius has shrunk from 100 to 50, so each coordinate is about 35.36 from the
  // centre.
  for (int i = 0; i < 50; ++i) e.update(dt, {50, 50}, 1);  // half its life
  // Half way: angle 45 degrees, radius 50.
  const float half = 50 * std::sqrt(0.5f);
  EXPECT_NEAR(e.position(0).x, 50 + half, 1e-2);
  EXPECT_NEAR(e.position(0).y, 50 + half, 1e-2);

  // Scale multiplies the radius.
  ParticleEmitter scaled(c, 1);
  scaled.update(dt, {0, 0}, 0.5f);
  // A radius of 100 at scale 0.5 starts the particle 50 from the origin.
  EXPECT_NEAR(scaled.position(0).x, 50, 1e-3);
}

TEST(ParticleEmitter, DrawingValuesFollowAge) {
  ParticleConfig c = plainConfig();
  c.start_size = 10;
  c.finish_size = 30;
  c.rotation_start = 0;
  c.rotation_end = 90;
  c.start_color = {1, 0, 0, 1};
  c.finish_color = {0, 0, 1, 0};
  ParticleEmitter e(c, 1);
  // The particle is born in this step with age 0, so its look shows the start values.
  e.update(0.01, {}, 2);
  engine::ParticleLook born = e.look(0);
  EXPECT_FLOAT_EQ(born.size, 20);  // sizes are scaled
  EXPECT_FLOAT_EQ(born.rotation, 0);
  EXPECT_FLOAT_EQ(born.color.r, 1);
  EXPECT_FLOAT_EQ(born.color.a, 1);
  for (int i = 0; i < 50; ++i) e.update(0.01, {}, 2);
  // Checked first, as the values below hold only at the middle of the life.
  ASSERT_NEAR(e.age(0), 0.5, 1e-5);
  engine::ParticleLook half = e.look(0);
  // Half way from 10 to 30 is 20, doubled by the scale to 40. Rotation and colour take no part in
  // the scaling.
  EXPECT_NEAR(half.size, 40, 1e-3);
  EXPECT_NEAR(half.rotation, 45, 1e-3);
  EXPECT_NEAR(half.color.r, 0.5, 1e-5);
  EXPECT_NEAR(half.color.b, 0.5, 1e-5);
  EXPECT_NEAR(half.color.a, 0.5, 1e-5);
  // Green is 0 at both ends, so it must stay there throughout.
  EXPECT_FLOAT_EQ(half.color.g, 0);
}

TEST(ParticleEmitter, SizesAndColoursStayInRange) {
  ParticleConfig c = plainConfig();
  c.start_size = 1;
  c.start_size_variance = 50;  // often negative before clamping
  c.finish_size = -1;          // "same as start"
  c.start_color = {0.9f, 0.1f, 0.5f, 1};
  // Pushes channels past both limits: red can reach 1.4 and green can fall to -0.4 before
  // clamping.
  c.start_color_variance = {0.5f, 0.5f, 1, 1};
  c.finish_color = c.start_color;
  c.finish_color_variance = c.start_color_variance;
  ParticleEmitter e(c, 9);
  bool saw_zero = false;
  for (int frame = 0; frame < 90; ++frame) {
    e.update(kDt, {}, 1);
    for (std::size_t i = 0; i < e.count(); ++i) {
      engine::ParticleLook look = e.look(i);
      EXPECT_GE(look.size, 0);
      saw_zero |= look.size == 0;
      for (float channel : {look.color.r, look.color.g, look.color.b, look.color.a}) {
        EXPECT_GE(channel, 0);
        EXPECT_LE(channel, 1);
      }
    }
  }
  // Proves that some sizes really were clamped; otherwise the range check above could pass without
  // ever meeting a negative draw.
  EXPECT_TRUE(saw_zero);

  // A negative finish size keeps each particle at its own start size for its whole life.
  c.start_size_variance = 5;
  // Sizes now range from 5 to 15, so a size of zero would mean that the negative finish size had
  // been used as a real target.
  c.start_size = 10;
  ParticleEmitter same(c, 9);
  run(same, 30);
  for (std::size_t i = 0; i < same.count(); ++i) {
    EXPECT_GT(same.look(i).size, 0);
  }
  float first = same.look(0).size;
  // 50 frames in total stay short of the one second life, so slot 0 still holds the particle
  // measured before.
  run(same, 20);
  EXPECT_EQ(same.look(0).size, first);
}

TEST(ParticleEmitter, GuardsAgainstBadSteps) {
  ParticleEmitter e(plainConfig(), 1);
  // Zero, negative, not-a-number and infinite steps are ignored altogether. They neither emit
  // particles nor move the clock, which one bad value could otherwise spoil for good.
  e.update(0, {}, 1);
  e.update(-1, {}, 1);
  e.update(std::nan(""), {}, 1);
  e.update(INFINITY, {}, 1);
  EXPECT_EQ(e.count(), 0u);
  EXPECT_EQ(e.elapsed(), 0);
  // A long step (a stall) fills at most the pool.
  e.update(30, {}, 1);
  // 30 seconds at 100 a second would be 3000 births, but the count stops at the pool size of 100.
  EXPECT_EQ(e.count(), 100u);
}

// Puts the entries in unchanged, so callers pass ready-made key and value elements and must escape
// text themselves. An empty string gives an empty dictionary.
std::string plistWith(const std::string& entries) {
  return "<plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

TEST(ParticleConfig, ReadsEveryKey) {
  // Neighbouring keys get different numbers, such as speed 60 and its variance 6, so a value read
  // into the wrong field shows up.
  const std::string text = plistWith(
      "<key>emitterType</key><integer>1</integer>"
      "<key>maxParticles</key><real>250.9</real>"
      "<key>duration</key><real>-1</real>"
      "<key>particleLifespan</key><real>2.5</real>"
      "<key>particleLifespanVariance</key><real>0.5</real>"
      "<key>angle</key><integer>90</integer><key>angleVariance</key><integer>10</integer>"
      "<key>speed</key><real>60</real><key>speedVariance</key><real>6</real>"
      "<key>sourcePositionx</key><real>1</real><key>sourcePositiony</key><real>2</real>"
      "<key>sourcePositionVariancex</key><real>3</real>"
      "<key>sourcePositionVariancey</key><real>4</real>"
      "<key>gravityx</key><real>5</real><key>gravityy</key><real>-6</real>"
      "<key>radialAcceleration</key><real>7</real><key>radialAccelVariance</key><real>8</real>"
      "<key>tangentialAcceleration</key><real>9</real>"
      "<key>tangentialAccelVariance</key><real>10</real>"
      "<key>maxRadius</key><real>11</real><key>maxRadiusVariance</key><real>12</real>"
      "<key>minRadius</key><real>13</real><key>minRadiusVariance</key><real>14</real>"
      "<key>rotatePerSecond</key><real>15</real>"
      "<key>rotatePerSecondVariance</key><real>16</real>"
      "<key>startParticleSize</key><real>17</real>"
      "<key>startParticleSizeVariance</key><real>18</real>"
      "<key>finishParticleSize</key><real>-1</real>"
      "<key>finishParticleSizeVariance</key><real>19</real>"
      "<key>rotationStart</key><real>20</real><key>rotationStartVariance</key><real>21</real>"
      "<key>rotationEnd</key><real>22</real><key>rotationEndVariance</key><real>23</real>"
      "<key>startColorRed</key><real>0.1</real><key>startColorGreen</key><real>0.2</real>"
      "<key>startColorBlue</key><real>0.3</real><key>startColorAlpha</key><real>0.4</real>"
      "<key>startColorVarianceRed</key><real>0.5</real>"
      "<key>startColorVarianceGreen</key><real>0.6</real>"
      "<key>startColorVarianceBlue</key><real>0.7</real>"
      "<key>startColorVarianceAlpha</key><real>0.8</real>"
      "<key>finishColorRed</key><real>0.9</real><key>finishColorGreen</key><real>1</real>"
      "<key>finishColorBlue</key><integer>0</integer>"
      "<key>finishColorAlpha</key><integer>1</integer>"
      "<key>finishColorVarianceRed</key><real>0.25</real>"
      "<key>finishColorVarianceGreen</key><real>0.35</real>"
      "<key>finishColorVarianceBlue</key><real>0.45</real>"
      "<key>finishColorVarianceAlpha</key><real>0.55</real>"
      "<key>blendFuncSource</key><integer>1</integer>"
      "<key>blendFuncDestination</key><integer>1</integer>"
      "<key>textureFileName</key><string>spark.png</string>"
      "<key>textureImageData</key><string>\n  AAEC\n  /w==\n</string>");
  engine::PlistValue root;
  std::string error;
  ASSERT_TRUE(engine::parsePlist(text, root, error)) << error;
  ParticleConfig c;
  std::string problem;
  ASSERT_TRUE(engine::readParticleConfig(root, c, problem));
  EXPECT_EQ(problem, "");
  EXPECT_EQ(c.emitter_type, EmitterType::Radius);
  // The fraction of 250.9 is dropped, not rounded, and a real element is accepted for a whole
  // number.
  EXPECT_EQ(c.max_particles, 250);
  EXPECT_EQ(c.duration, -1);
  EXPECT_FLOAT_EQ(c.lifespan, 2.5f);
  EXPECT_FLOAT_EQ(c.lifespan_variance, 0.5f);
  EXPECT_FLOAT_EQ(c.angle, 90);
  EXPECT_FLOAT_EQ(c.angle_variance, 10);
  EXPECT_FLOAT_EQ(c.speed, 60);
  EXPECT_FLOAT_EQ(c.speed_variance, 6);
  EXPECT_EQ(c.source_position, (Point{1, 2}));
  EXPECT_EQ(c.source_position_variance, (Point{3, 4}));
  EXPECT_EQ(c.gravity, (Point{5, -6}));
  EXPECT_FLOAT_EQ(c.radial_acceleration, 7);
  EXPECT_FLOAT_EQ(c.radial_acceleration_variance, 8);
  EXPECT_FLOAT_EQ(c.tangential_acceleration, 9);
  EXPECT_FLOAT_EQ(c.tangential_acceleration_variance, 10);
  EXPECT_FLOAT_EQ(c.max_radius, 11);
  EXPECT_FLOAT_EQ(c.max_radius_variance, 12);
  EXPECT_FLOAT_EQ(c.min_radius, 13);
  EXPECT_FLOAT_EQ(c.min_radius_variance, 14);
  EXPECT_FLOAT_EQ(c.rotate_per_second, 15);
  EXPECT_FLOAT_EQ(c.rotate_per_second_variance, 16);
  EXPECT_FLOAT_EQ(c.start_size, 17);
  EXPECT_FLOAT_EQ(c.start_size_variance, 18);
  // Kept as written and not clamped to 0, because the emitter takes a negative finish size to mean
  // the start size.
  EXPECT_FLOAT_EQ(c.finish_size, -1);
  EXPECT_FLOAT_EQ(c.finish_size_variance, 19);
  EXPECT_FLOAT_EQ(c.rotation_start, 20);
  EXPECT_FLOAT_EQ(c.rotation_start_variance, 21);
  EXPECT_FLOAT_EQ(c.rotation_end, 22);
  EXPECT_FLOAT_EQ(c.rotation_end_variance, 23);
  EXPECT_FLOAT_EQ(c.start_color.r, 0.1f);
  EXPECT_FLOAT_EQ(c.start_color.g, 0.2f);
  EXPECT_FLOAT_EQ(c.start_color.b, 0.3f);
  EXPECT_FLOAT_EQ(c.start_color.a, 0.4f);
  EXPECT_FLOAT_EQ(c.start_color_variance.r, 0.5f);
  EXPECT_FLOAT_EQ(c.start_color_variance.g, 0.6f);
  EXPECT_FLOAT_EQ(c.start_color_variance.b, 0.7f);
  EXPECT_FLOAT_EQ(c.start_color_variance.a, 0.8f);
  EXPECT_FLOAT_EQ(c.finish_color.r, 0.9f);
  EXPECT_FLOAT_EQ(c.finish_color.g, 1);
  EXPECT_FLOAT_EQ(c.finish_color.b, 0);
  EXPECT_FLOAT_EQ(c.finish_color.a, 1);
  EXPECT_FLOAT_EQ(c.finish_color_variance.r, 0.25f);
  EXPECT_FLOAT_EQ(c.finish_color_variance.g, 0.35f);
  EXPECT_FLOAT_EQ(c.finish_color_variance.b, 0.45f);
  EXPECT_FLOAT_EQ(c.finish_color_variance.a, 0.55f);
  EXPECT_EQ(c.blend_src, engine::kBlendOne);
  EXPECT_EQ(c.blend_dst, engine::kBlendOne);
  EXPECT_EQ(c.texture_file, "spark.png");
  // The line breaks and indents inside the text are skipped. AAEC gives the first three bytes and
  // /w== the last.
  EXPECT_EQ(c.texture_image_data, (std::vector<std::uint8_t>{0x00, 0x01, 0x02, 0xff}));
  // Uses the whole-number pool size: 250 / 2.5 = 100.
  EXPECT_DOUBLE_EQ(c.emissionRate(), 100);
}

TEST(ParticleConfig, ReplacesUnusableValuesAndSaysWhich) {
  // An empty problem means that nothing may be reported; otherwise the text only has to appear
  // somewhere in the message. The check then looks at the value that was put in place.
  struct Case {
    std::string entries;
    const char* problem;
    void (*check)(const ParticleConfig&);
  };
  // Blend factors must be known whole values: 775, which is 0x307, passes, while 7 and 771.5 fall
  // back to the defaults. Other unusable numbers become 0, the nearest limit or the default type,
  // depending on the key.
  const Case cases[] = {
      {"", "",
       [](const ParticleConfig& c) {
         EXPECT_EQ(c.duration, -1);
         EXPECT_EQ(c.blend_src, engine::kBlendSrcAlpha);
         EXPECT_EQ(c.blend_dst, engine::kBlendOneMinusSrcAlpha);
         // With no keys at all the configuration is still valid, but it emits nothing.
         EXPECT_EQ(c.emissionRate(), 0);
       }},
      {"<key>blendFuncSource</key><integer>7</integer>", "blendFuncSource 7 is not a blend factor",
       [](const ParticleConfig& c) { EXPECT_EQ(c.blend_src, engine::kBlendSrcAlpha); }},
      {"<key>blendFuncDestination</key><real>771.5</real>", "not a blend factor",
       [](const ParticleConfig& c) { EXPECT_EQ(c.blend_dst, engine::kBlendOneMinusSrcAlpha); }},
      // Beyond int's range: refused before any conversion.
      {"<key>blendFuncSource</key><real>1e10</real>", "blendFuncSource 1e+10 is not a blend factor",
       [](const ParticleConfig& c) { EXPECT_EQ(c.blend_src, engine::kBlendSrcAlpha); }},
      {"<key>blendFuncDestination</key><real>-3e38</real>", "not a blend factor",
       [](const ParticleConfig& c) { EXPECT_EQ(c.blend_dst, engine::kBlendOneMinusSrcAlpha); }},
      {"<key>blendFuncDestination</key><integer>775</integer>", "",
       [](const ParticleConfig& c) { EXPECT_EQ(c.blend_dst, 0x307); }},
      {"<key>emitterType</key><integer>3</integer>", "emitterType 3 is unknown",
       [](const ParticleConfig& c) { EXPECT_EQ(c.emitter_type, EmitterType::Gravity); }},
      {"<key>maxParticles</key><integer>99999999</integer>", "maxParticles",
       [](const ParticleConfig& c) {
         // Too large a pool is cut to the limit and not refused, while a negative one becomes 0.
         EXPECT_EQ(c.max_particles, engine::kMaxParticlesPerEmitter);
       }},
      {"<key>maxParticles</key><integer>-5</integer>", "maxParticles is negative",
       [](const ParticleConfig& c) { EXPECT_EQ(c.max_particles, 0); }},
      {"<key>speed</key><real>nan</real>", "speed is out of range",
       [](const ParticleConfig& c) { EXPECT_EQ(c.speed, 0); }},
      {"<key>angle</key><real>1e300</real>", "angle is out of range",
       [](const ParticleConfig& c) { EXPECT_EQ(c.angle, 0); }},
      {"<key>gravityy</key><string>down</string>", "gravityy is not a number",
       [](const ParticleConfig& c) { EXPECT_EQ(c.gravity.y, 0); }},
      {"<key>textureImageData</key><string>@@</string>", "textureImageData is not Base64",
       [](const ParticleConfig& c) { EXPECT_TRUE(c.texture_image_data.empty()); }},
      {"<key>textureImageData</key><data>AAEC</data>", "",
       [](const ParticleConfig& c) { EXPECT_EQ(c.texture_image_data.size(), 3u); }},
  };
  for (const Case& k : cases) {
    engine::PlistValue root;
    std::string error;
    ASSERT_TRUE(engine::parsePlist(plistWith(k.entries), root, error)) << error;
    // A new configuration and problem text for each case, so nothing carries over from the one
    // before.
    ParticleConfig c;
    std::string problem;
    // Reading succeeds even when a value had to be replaced; the problem text is then the only
    // sign of it.
    EXPECT_TRUE(engine::readParticleConfig(root, c, problem)) << k.entries;
    if (*k.problem == '\0') {
      EXPECT_EQ(problem, "") << k.entries;
    } else {
      EXPECT_NE(problem.find(k.problem), std::string::npos) << k.entries << " -> " << problem;
    }
    k.check(c);
  }

  // A root that is not a dictionary has no keys to read, so here the call itself fails and must
  // still give a reason.
  engine::PlistValue not_a_dict;
  not_a_dict.kind = engine::PlistValue::Kind::Array;
  ParticleConfig c;
  std::string problem;
  EXPECT_FALSE(engine::readParticleConfig(not_a_dict, c, problem));
  EXPECT_FALSE(problem.empty());
}

}  // namespace
