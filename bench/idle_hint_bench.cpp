// What the idle hint costs: finding the move a scene offers, once per frame while the child waits,
// in the scenes with the most to look through (the first land level with the drill offered, the
// well site with its six buttons, the repair with five old parts to tap), and one whole frame of
// each with the hand showing against the same frame with hints off. Goal: a waiting frame with
// the hint far under the 50 µs of the busiest frames.

#include "frame/idle_hint.h"

#include <benchmark/benchmark.h>

#include "frame/scene_index.h"
#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/input/input.h"

using namespace derrick;

namespace {

constexpr float kDt = 1.0f / 60;

// The scene idling `seconds` after its start, untouched: a move is offered and the hand shows.
struct Idle {
  Engine engine;
  World& world = engine.world();
  Idle(SceneIndex scene, double seconds, bool hints) {
    world.system<SceneTable>().install();
    world.system<Input>().setTouchHints(hints);
    world.loadSceneNow(buildIndex(scene));
    for (long i = 0, n = static_cast<long>(seconds / kDt); i < n; ++i) engine.step(kDt);
  }
};

void BM_FindHintMove(benchmark::State& state) {
  Idle idle(static_cast<SceneIndex>(state.range(0)), state.range(1), true);
  for (auto _ : state) benchmark::DoNotOptimize(findHintMove(idle.world));
  state.SetLabel(findHintMove(idle.world) ? "a move offered" : "no move");
}
BENCHMARK(BM_FindHintMove)
    ->Args({buildIndex(SceneIndex::holes), 6})
    ->Args({buildIndex(SceneIndex::site), 10})
    ->Args({buildIndex(SceneIndex::repair), 6})
    ->Unit(benchmark::kMicrosecond);

// The same idle frame with and without the hint (its search and its hand): the difference is
// what a waiting child's frame pays for it.
void BM_IdleFrame(benchmark::State& state) {
  Idle idle(static_cast<SceneIndex>(state.range(0)), state.range(1), state.range(2) != 0);
  for (auto _ : state) idle.engine.step(kDt);
  state.SetLabel(state.range(2) ? "hint on" : "hint off");
}
BENCHMARK(BM_IdleFrame)
    ->Args({buildIndex(SceneIndex::holes), 6, 1})
    ->Args({buildIndex(SceneIndex::holes), 6, 0})
    ->Args({buildIndex(SceneIndex::site), 10, 1})
    ->Args({buildIndex(SceneIndex::site), 10, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
