#pragma once
// The game's one source of random draws, seeded once per run so a run can be replayed.

#include <cstdint>
#include <random>
#include <string_view>

#include "platform/core/world.h"

namespace derrick {

class Random : public System {
 public:
  explicit Random(World&) {}
  void seed(std::uint32_t s) {
    seed_ = s;
    engine_.seed(s);
  }
  // A seed of its own for a named user (a particle emitter), taken from the run's seed without
  // drawing, so the game's own draws stay the same however much that user draws.
  [[nodiscard]] std::uint32_t seedFor(std::string_view name) const;
  // A whole number in [low, highExclusive). Written out rather than left to the standard
  // library's distributions, whose results differ between implementations.
  int range(int low, int highExclusive);
  // A float in [0, 1], both ends included.
  float value01();

 private:
  std::uint32_t seed_ = 1;
  std::mt19937 engine_{1};
};

}  // namespace derrick
