#pragma once
// A level played by its own script (tests/scripts/), through the script player's finger, as a
// child plays it, from the load to "next", every frame's engine time taken; for the benchmarks
// of whole levels.
//
//   void BM_Sea2Play(benchmark::State& state) { benchmarkScript(state, "sea2.txt"); }
//   BENCHMARK(BM_Sea2Play)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
//
// The play is the same frame for frame each time, so each frame counts at its quickest play: a
// frame the machine happened to interrupt does not. The figure is the busiest second (the slowest
// 60 frames in a row, by their mean); the counters give where it falls, the tween requests
// running then, the slowest single frame, the whole run's mean, and how many times faster than
// real time the quickest whole play went, the script player's own work included (screenshots
// are not drawn). Each iteration's time is its whole play's.

#include <benchmark/benchmark.h>

namespace derrick::bench {

void benchmarkScript(benchmark::State& state, const char* script);

// A whole route (tests/scripts/route_*.txt), from the main menu to the script's end through every
// scene load. The frames that end by building the next scene are counted apart (how many, the
// slowest, their mean, the scene they leave); the busiest second, the slowest frame (and its
// scene) and the mean are the play between them.
void benchmarkRoute(benchmark::State& state, const char* script);

}  // namespace derrick::bench
