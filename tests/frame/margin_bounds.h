#pragma once
// The outline coordinate that lies exactly a proximity margin away from a part, as the placing
// test computes its bounds in floats: for the tests that a part exactly the margin away is not
// placed and one a hair closer is.

#include <cmath>
#include <limits>

namespace derrick::testing {

// The coordinate b on the given side of a part at `a` (side > 0: b above a) whose bound, b − m
// or b + m, is exactly a; NaN when no float gives exactly that.
inline float exactlyAway(float a, float m, int side) {
  auto bound = [&](float b) { return side > 0 ? b - m : b + m; };
  float b = side > 0 ? a + m : a - m;
  for (int i = 0; i < 64 && bound(b) != a; ++i)
    b = std::nextafter(
        b, bound(b) < a ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity());
  return bound(b) == a ? b : std::numeric_limits<float>::quiet_NaN();
}

}  // namespace derrick::testing
