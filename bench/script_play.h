#pragma once
// A level played by its own script (tests/scripts/), through the script player's finger, as a
// child plays it, from the load to "next"; each frame's engine time is taken. For the benchmarks
// of whole levels.
//
//   void BM_Sea2Play(benchmark::State& state) { benchmarkScript(state, "sea2.txt"); }
//   BENCHMARK(BM_Sea2Play)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);
//
// The time reported is the mean frame of the costliest second of the run (the busiest moment);
// the counters give the whole run's mean, its slowest frame and when it came, the tween requests running in
// the busiest second, and how many times faster than real time the headless run went, the script player's own
// work included (screenshots are not drawn).

#include <cstddef>

#include <benchmark/benchmark.h>

namespace derrick::bench {

struct ScriptRun {
  double busiest = 0;      // mean seconds a frame over the costliest second
  std::size_t tweens = 0;  // the most tween requests running in that second
  double mean = 0, slowest = 0;
  double slowestAt = 0;  // game seconds since the load
  double gameSeconds = 0, wallSeconds = 0;
};

// Plays the script once; it ends when "next" asks for its scene.
ScriptRun playScript(const char* script);
// Plays it once per iteration and reports as above.
void benchmarkScript(benchmark::State& state, const char* script);

}  // namespace derrick::bench
