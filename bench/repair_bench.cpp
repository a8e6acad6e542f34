// The two repair levels, the parts and the wrench on land (scene 4) and the repair at sea (scene
// 14), played by their scripts (tests/scripts/land3.txt and sea4.txt) with the script player's
// own finger, as a child plays them, from the load to "next" (script_play.h: every frame at its
// quickest play, the busiest second, the slowest frame, the speed against real time). Goals: at
// most 50 µs of engine time a frame at the busiest, and at least 300 times faster than real time.

#include <benchmark/benchmark.h>

#include "bench/script_play.h"

namespace {

// Each iteration plays the whole level (about 2500 frames); its time is the whole play's.
void BM_Land3Play(benchmark::State& state) { derrick::bench::benchmarkScript(state, "land3.txt"); }
BENCHMARK(BM_Land3Play)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Sea4Play(benchmark::State& state) { derrick::bench::benchmarkScript(state, "sea4.txt"); }
BENCHMARK(BM_Sea4Play)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
