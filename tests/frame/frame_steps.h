#pragma once
// Drives whole frames in the app's order, for tests of the game frame.

#include <cmath>
#include <string_view>

#include "platform/app/engine.h"
#include "platform/core/world.h"

namespace derrick::testing {

inline void step(World& w, float dt) {
  stepUntilFrameEnd(w, dt);
  w.endFrame();
}

inline void run(World& w, double seconds, float dt) {
  for (long i = 0, n = std::lround(seconds / dt); i < n; ++i) step(w, dt);
}

// An angle read back in [0, 360) as a signed one in (-180, 180].
inline float signedAngle(float deg) { return deg > 180.0f ? deg - 360.0f : deg; }

// The distance of two angles on the circle.
inline float angleGap(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

}  // namespace derrick::testing
