// The survey ship (scene 12) and the drilling ship (scene 13) played by their scripts
// (tests/scripts/sea2.txt and sea3.txt) from the load to "next" (script_play.h). The busiest
// moments: the survey's zoom-out under the flickering screen and the waves; the drilling ship's
// dig, with the crusher's contact on every physics step, the hole, rod and camera requests and
// the crusher's turn, and its zoom-out. Goals: at most 50 µs of engine time a frame at the
// busiest, and at least 300 times faster than real time.

#include <benchmark/benchmark.h>

#include "bench/script_play.h"

namespace {

// Each iteration plays the whole level (about 1000 and 2500 frames); its time is the whole play's.
void BM_Sea2Play(benchmark::State& state) { derrick::bench::benchmarkScript(state, "sea2.txt"); }
BENCHMARK(BM_Sea2Play)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Sea3Play(benchmark::State& state) { derrick::bench::benchmarkScript(state, "sea3.txt"); }
BENCHMARK(BM_Sea3Play)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
