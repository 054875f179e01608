#pragma once

namespace engine {

// Time is kept in double-precision seconds. Every comparison against a deadline allows this
// tolerance, so that at 60 frames a second a 1.0 s timer fires on frame 60 exactly, although
// sixty additions of 1/60 do not sum to exactly 1.0.
inline constexpr double kTimeEpsilon = 1e-7;

}  // namespace engine
