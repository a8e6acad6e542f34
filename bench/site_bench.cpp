// The well site (scene 3) played by its script (tests/scripts/land2.txt) with the script player's
// own finger, holds and releases as a child makes them, from the load to "next" (script_play.h:
// every frame at its quickest play, the busiest second, the slowest frame, the speed against real
// time). Its busiest second falls in the first dig or as it comes back up: the rod and the
// camera moving, the crusher turning and staying in its spot on every physics step. Goals: at
// most 50 µs of engine time a frame at the busiest, and at least 300 times faster than real time.

#include <benchmark/benchmark.h>

#include "bench/script_play.h"

namespace {

// Each iteration plays the whole level (about 6000 frames); its time is the whole play's.
void BM_Land2Play(benchmark::State& state) { derrick::bench::benchmarkScript(state, "land2.txt"); }
BENCHMARK(BM_Land2Play)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
