#pragma once
// The game's one source of random draws, seeded once per run so a run can be replayed.

#include <cstdint>
#include <random>

#include "platform/core/world.h"

namespace derrick {

class Random : public System {
 public:
  explicit Random(World&) {}
  void seed(std::uint32_t s) { engine_.seed(s); }
  // A whole number in [low, highExclusive). Written out rather than left to the standard
  // library's distributions, whose results differ between implementations.
  int range(int low, int highExclusive);
  // A float in [0, 1], both ends included.
  float value01();

 private:
  std::mt19937 engine_{1};
};

}  // namespace derrick
