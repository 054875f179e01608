#pragma once

#include <cmath>

namespace engine {

struct SinCos {
  float sin;
  float cos;
};

// The sine and cosine of `radians`, the same bits on every platform and compiler: only IEEE
// additions, multiplications and an exact remainder, in double precision, rounded to float
// once at the end (within one unit in the last place of the exact value, almost always the
// nearest float). The C libraries' sinf and cosf are not required to agree in the last bit,
// and the particle simulation, which turns every particle with them, must give the same
// state natively and in the browser.
//
// Angles up to 2^20 radians reduce to a quarter turn with pi/2 in two parts, each product
// exact; larger ones are first taken modulo the double nearest 2 pi (exact), which keeps
// results within about 1e-6 up to 1e10 radians. A value that is not finite gives NaN for both.
inline SinCos sinCos(float radians) {
  if (!std::isfinite(radians)) return {NAN, NAN};
  // Zero itself, sign included (the series below would turn -0 into +0).
  if (radians == 0) return {radians, 1.0f};
  double x = radians;
  constexpr double kTwoPi = 6.283185307179586;
  constexpr double kReducedLimit = 1048576.0;  // 2^20
  if (std::fabs(x) > kReducedLimit) x = std::fmod(x, kTwoPi);

  // x = k pi/2 + r with |r| <= pi/4 (a little over at half-way rounding). pi/2 is split so
  // that its first part has 33 significant bits: k times it is exact for |k| < 2^20.
  constexpr double kTwoOverPi = 0.6366197723675814;
  constexpr double kHalfPiHigh = 1.5707963267341256;
  constexpr double kHalfPiLow = 6.077100506506192e-11;
  const double q = x * kTwoOverPi;
  const int k = static_cast<int>(q >= 0 ? q + 0.5 : q - 0.5);
  const double kd = k;
  const double r = (x - kd * kHalfPiHigh) - kd * kHalfPiLow;

  // Taylor series to r^13 and r^14: below 3e-14 off on |r| <= pi/4.
  const double r2 = r * r;
  const double s =
      r + r * r2 *
              (-1.0 / 6 +
               r2 * (1.0 / 120 +
                     r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 +
                                               r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800))))));
  const double c =
      1.0 +
      r2 * (-1.0 / 2 +
            r2 * (1.0 / 24 + r2 * (-1.0 / 720 +
                                   r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 +
                                                             r2 * (1.0 / 479001600 +
                                                                   r2 * (-1.0 / 87178291200)))))));
  switch (k & 3) {
    case 0:
      return {static_cast<float>(s), static_cast<float>(c)};
    case 1:
      return {static_cast<float>(c), static_cast<float>(-s)};
    case 2:
      return {static_cast<float>(-s), static_cast<float>(-c)};
    default:
      return {static_cast<float>(-c), static_cast<float>(s)};
  }
}

}  // namespace engine
