// libFuzzer's entry for one target, named at compile time (DERRICK_FUZZ_TARGET).
#include <cstdlib>

#include "tests/fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const derrick::fuzz::Target* target = derrick::fuzz::target(DERRICK_FUZZ_TARGET);
  if (!target) std::abort();
  target->run(data, size);
  return 0;
}
