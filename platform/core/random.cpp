#include "platform/core/random.h"

#include <cassert>

namespace derrick {

int Random::range(int low, int highExclusive) {
  assert(highExclusive > low && "Random::range: the upper bound is exclusive and must exceed the lower");
  auto span = static_cast<std::uint32_t>(highExclusive - low);
  // Rejection keeps every value equally likely.
  std::uint32_t limit = std::uint32_t(-1) - (std::uint32_t(-1) % span + 1) % span;
  std::uint32_t draw;
  do draw = engine_();
  while (draw > limit);
  return low + static_cast<int>(draw % span);
}

float Random::value01() {
  // 2^24 + 1 steps, so both 0 and 1 can come up.
  constexpr std::uint32_t steps = 1u << 24;
  return static_cast<float>(range(0, static_cast<int>(steps) + 1)) / static_cast<float>(steps);
}

std::uint32_t Random::seedFor(std::string_view name) const {
  std::uint32_t h = 2166136261u;  // FNV-1a of the name, then mixed with the run's seed
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  std::uint32_t x = h ^ (seed_ * 0x9E3779B9u);
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

}  // namespace derrick
