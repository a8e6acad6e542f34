// The whole game in one run: both routes played by their scripts (tests/scripts/route_land.txt
// and route_sea.txt), from the main menu through every scene to the end, with the script player's
// own finger (script_play.h; the scene loads counted apart). Goals: at least 300 times faster
// than real time headless, and at most 50 µs of engine time in the route's heaviest frame.

#include <benchmark/benchmark.h>

#include "bench/script_play.h"

namespace {

// Each iteration plays the whole route (about 26 000 and 30 000 frames); its time is the play's.
void BM_RouteLand(benchmark::State& state) { derrick::bench::benchmarkRoute(state, "route_land.txt"); }
BENCHMARK(BM_RouteLand)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_RouteSea(benchmark::State& state) { derrick::bench::benchmarkRoute(state, "route_sea.txt"); }
BENCHMARK(BM_RouteSea)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
