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

}  // namespace derrick
