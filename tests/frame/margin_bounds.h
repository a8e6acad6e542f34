#pragma once
// The outline coordinate that lies exactly a proximity margin away from a part, as the placing
// test computes its bounds in floats: for the tests that a part exactly the margin away is not
// placed and one a hair closer is.

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/math.h"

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

// The four outline points exactly the margin away from a part at `a`: left, right, below and
// above it, one axis at a time (`a`'s magnitudes of 2 to 4 make every one exist). `f(b, where)`.
template <class F>
void forEachPointExactlyAway(Vec3 a, float m, F f) {
  struct Side {
    int axis, side;
    const char* where;
  };
  for (const Side s :
       {Side{0, +1, "right"}, Side{0, -1, "left"}, Side{1, +1, "above"}, Side{1, -1, "below"}}) {
    Vec3 b = a;
    (s.axis == 0 ? b.x : b.y) = exactlyAway(s.axis == 0 ? a.x : a.y, m, s.side);
    if (std::isnan(b.x) || std::isnan(b.y)) {
      ADD_FAILURE() << "no float lies exactly the margin " << s.where << " of " << a.x << ", " << a.y;
      continue;
    }
    f(b, std::string("exactly the margin ") + s.where);
  }
}

}  // namespace derrick::testing
