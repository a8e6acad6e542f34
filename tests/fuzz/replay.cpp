// Replays inputs through a fuzz target without libFuzzer: the seeds and the kept regressions in
// every build with tests (CTest's fuzz.*), and the seeds made in code for `make fuzz`.
//
//   derrick_fuzz_replay TARGET FILE...      runs each file, then the target's made seeds
//   derrick_fuzz_replay --seeds TARGET DIR  writes the target's made seeds into DIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/fuzz/targets.h"

int main(int argc, char** argv) {
  namespace fz = derrick::fuzz;
  const bool seeds = argc >= 2 && std::string(argv[1]) == "--seeds";
  const int at = seeds ? 2 : 1;
  const fz::Target* t = argc > at ? fz::target(argv[at]) : nullptr;
  if (!t || (seeds && argc != 4)) {
    std::fprintf(stderr, "usage: %s TARGET FILE... | --seeds TARGET DIR (targets:", argv[0]);
    for (const fz::Target& each : fz::targets()) std::fprintf(stderr, " %s", each.name);
    std::fprintf(stderr, ")\n");
    return 2;
  }
  if (seeds) {
    std::filesystem::create_directories(argv[3]);
    int n = 0;
    for (const std::string& made : t->made ? t->made() : std::vector<std::string>{})
      std::ofstream(std::filesystem::path(argv[3]) / ("made-" + std::to_string(++n)), std::ios::binary)
          << made;
    return 0;
  }
  int ran = 0;
  for (int i = at + 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read\n", argv[i]);
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string input = text.str();
    t->run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    ++ran;
  }
  for (const std::string& made : t->made ? t->made() : std::vector<std::string>{}) {
    t->run(reinterpret_cast<const std::uint8_t*>(made.data()), made.size());
    ++ran;
  }
  std::printf("%s: %d inputs replayed\n", t->name, ran);
  return 0;
}
