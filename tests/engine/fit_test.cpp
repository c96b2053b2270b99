// "Does it fit": the comparison of sizes within float error.
#include "engine/algorithm/fit.h"

#include <gtest/gtest.h>

#include <limits>

namespace pavona::engine {
namespace {

// "Does it fit": sizes within float error of the limit fit; infinities and
// NaN compare as plain numbers.
TEST(Fit, ExceedsOnlyBeyondFloatError) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  float fifths = 0.0f;
  for (int i = 0; i < 5; ++i) fifths += 0.2f * 99.0f;
  struct Case {
    float size, limit;
    bool exceeds;
  };
  const Case cases[] = {
      {fifths, 99.0f, false},      {99.01f, 99.0f, true}, {0.0f, 0.0f, false}, {1e-6f, 0.0f, true},
      {10000.05f, 10000.0f, true}, {inf, 99.0f, true},    {99.0f, inf, false}, {inf, inf, false},
      {99.0f, -inf, true},         {nan, 99.0f, false},   {99.0f, nan, false}, {-5.0f, -5.000001f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(exceeds(c.size, c.limit), c.exceeds) << c.size << " against " << c.limit;
}

}  // namespace
}  // namespace pavona::engine
