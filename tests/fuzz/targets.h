#pragma once
// The fuzz targets: each takes one input as bytes and must return without a crash, a hang, a
// sanitizer report or an exception it does not expect. libFuzzer runs one of them per binary
// (`fuzz_<name>`, the fuzz preset); the replay binary (`derrick_fuzz_replay`, every build with
// tests) runs the seeds and the kept regressions through the same code.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace derrick::fuzz {

struct Target {
  const char* name;
  void (*run)(const std::uint8_t* data, std::size_t size);
  // Seeds made in code, for inputs the tree holds no file of (a JPEG, a preferences file).
  std::vector<std::string> (*made)() = nullptr;
};

[[nodiscard]] std::span<const Target> targets();
[[nodiscard]] const Target* target(std::string_view name);

}  // namespace derrick::fuzz
