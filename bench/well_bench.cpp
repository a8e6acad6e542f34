// The well (scene 6) played by its script (tests/scripts/land5_rating.txt) with the script
// player's own finger, from the load to "next" (script_play.h: every frame at its quickest play,
// the busiest second, the slowest frame, the speed against real time): both strokes held to
// their ends, the ten panel buttons, "on", the valve, the two zooms and the prompt answered.
// Here the preferences live in memory from nothing, so the count becomes 1, odd: the prompt
// shows, as the script's own file makes it. Goals: at most 50 µs of engine time a frame at the
// busiest, and at least 300 times faster than real time.

#include <benchmark/benchmark.h>

#include "bench/script_play.h"

namespace {

// Each iteration plays the whole level (about 3700 frames); its time is the whole play's.
void BM_Land5Play(benchmark::State& state) { derrick::bench::benchmarkScript(state, "land5_rating.txt"); }
BENCHMARK(BM_Land5Play)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
