#include "engine/sin_cos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::sinCos;

// How far `actual` lies from `exact`, in units of the last place of a float the size of
// `exact`; 0.5 is as close as a float can be.
double floatUlpsOff(float actual, double exact) {
  if (exact == 0) return actual == 0 ? 0 : std::numeric_limits<double>::infinity();
  const double ulp = std::ldexp(1.0, std::ilogb(exact) - 23);
  return std::fabs(static_cast<double>(actual) - exact) / ulp;
}

// Every angle is checked against the double-precision library, and -x against x: the sine is
// odd and the cosine even, bit for bit.
void expectNearestAndSymmetric(float x) {
  const engine::SinCos got = sinCos(x);
  const engine::SinCos mirrored = sinCos(-x);
  const double exact_sin = std::sin(static_cast<double>(x));
  const double exact_cos = std::cos(static_cast<double>(x));
  // Rounded once from a value well inside 1e-13 of the exact one.
  EXPECT_LE(floatUlpsOff(got.sin, exact_sin), 0.50001) << "sin " << x;
  EXPECT_LE(floatUlpsOff(got.cos, exact_cos), 0.50001) << "cos " << x;
  EXPECT_EQ(mirrored.sin, -got.sin) << x;
  EXPECT_EQ(mirrored.cos, got.cos) << x;
}

TEST(SinCos, IsTheNearestFloatOrWithinAHairOfItOverTheReducedRange) {
  // Densely over a few turns, where particles turn, and sparsely out to 2^20 radians.
  for (int i = 0; i <= 200000; ++i) expectNearestAndSymmetric(static_cast<float>(i) * 2.5e-4f);
  for (int i = 1; i <= 20000; ++i) expectNearestAndSymmetric(static_cast<float>(i) * 52.4287f);
  // The quarter turns themselves, and the floats beside them, where the result nears 0 or 1.
  for (int k = 1; k <= 64; ++k) {
    const float quarter = static_cast<float>(k * 1.5707963267948966);
    expectNearestAndSymmetric(quarter);
    expectNearestAndSymmetric(std::nextafter(quarter, 0.0f));
    expectNearestAndSymmetric(std::nextafter(quarter, 1e9f));
  }
  expectNearestAndSymmetric(1e-30f);
  expectNearestAndSymmetric(1048576.0f);
}

TEST(SinCos, KeepsZeroExactAndItsSign) {
  EXPECT_EQ(sinCos(0.0f).sin, 0.0f);
  EXPECT_FALSE(std::signbit(sinCos(0.0f).sin));
  EXPECT_TRUE(std::signbit(sinCos(-0.0f).sin));
  EXPECT_EQ(sinCos(0.0f).cos, 1.0f);
  EXPECT_EQ(sinCos(-0.0f).cos, 1.0f);
}

TEST(SinCos, StaysCloseBeyondTheReducedRange) {
  for (float x : {1048577.0f, 3.0e6f, -7.77e7f, 1.0e8f, 2.5e9f, -1.0e10f}) {
    const engine::SinCos got = sinCos(x);
    EXPECT_NEAR(got.sin, std::sin(static_cast<double>(x)), 1e-6) << x;
    EXPECT_NEAR(got.cos, std::cos(static_cast<double>(x)), 1e-6) << x;
  }
  // Far out the result is still a sine and a cosine of something.
  const engine::SinCos far = sinCos(3.0e38f);
  EXPECT_NEAR(far.sin * far.sin + far.cos * far.cos, 1.0f, 1e-6f);
}

TEST(SinCos, GivesNaNForAnAngleThatIsNotFinite) {
  for (float x : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(sinCos(x).sin)) << x;
    EXPECT_TRUE(std::isnan(sinCos(x).cos)) << x;
  }
}

}  // namespace
