// Comparisons that ask whether one size fits in another.
#pragma once

#include <algorithm>
#include <cmath>

namespace pavona::engine {

// Sizes are 32-bit floats, so sizes that add up to a limit exactly in exact
// arithmetic (five items of 20% on a line of 99 px, twenty of 5%) can come
// out a few units in the last place over it. Two sizes closer than this
// fraction of the larger magnitude count as equal: about eight times the
// float epsilon, above the rounding error of the sum of a line of items
// (which grows with about the square root of their number), and below
// 1/64 px for any size under 15,000 px.
inline constexpr float kFitTolerance = 1e-6f;

// Whether `size` exceeds `limit` by more than float error. With an infinite
// operand this is plain `size > limit`; NaN exceeds nothing.
inline bool exceeds(float size, float limit) {
  if (!std::isfinite(size) || !std::isfinite(limit)) return size > limit;
  return size - limit > kFitTolerance * std::max(std::fabs(size), std::fabs(limit));
}

}  // namespace pavona::engine
