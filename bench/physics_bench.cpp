// One physics step over 100 boxes laid out like a busy level: a road of cars under a moving
// parent, spots with triggers and bodies, some turned, a few contacts staying every step.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/physics/physics.h"

using namespace derrick;

namespace {

struct Listener : Component {
  int heard = 0;
  void triggerEnter(SceneObject&) override { ++heard; }
  void triggerStay(SceneObject&) override { ++heard; }
};

void buildScene(World& w, bool allTriggers) {
  SceneObject& cars = w.create("cars");
  cars.setLocalPosition({-3, 0, 0});
  for (int i = 0; i < 100; ++i) {
    const bool spot = allTriggers || i % 10 == 0;
    SceneObject& o = w.create((spot ? "col" : "car") + std::to_string(i), spot ? nullptr : &cars);
    o.setLocalPosition({static_cast<float>(i % 25) * 1.3f - 16, static_cast<float>(i / 25) * 1.7f - 3, 0});
    if (i % 3 == 0) o.setLocalEulerAngles({0, 0, static_cast<float>(i * 7 % 90)});
    auto& c = o.add<BoxCollider>();
    c.size = {1.2f, 0.8f};
    if (spot) {
      c.isTrigger = true;
      c.size = {2.0f, 1.0f};
      o.add<RigidBody>();
      o.add<Listener>();
    }
  }
}

void stepBench(benchmark::State& state, bool allTriggers) {
  World w;
  buildScene(w, allTriggers);
  Physics& physics = w.system<Physics>();
  physics.step();  // warm the reused buffers
  for (auto _ : state) physics.step();
  state.SetLabel("100 boxes");
}

void BM_PhysicsStepLevelLike(benchmark::State& state) { stepBench(state, false); }
void BM_PhysicsStepAllTriggers(benchmark::State& state) { stepBench(state, true); }

void BM_PhysicsHitTest(benchmark::State& state) {
  World w;
  buildScene(w, false);
  Physics& physics = w.system<Physics>();
  for (auto _ : state) benchmark::DoNotOptimize(physics.hitTest({-5, 0.2f}));
}

}  // namespace

BENCHMARK(BM_PhysicsStepLevelLike);
BENCHMARK(BM_PhysicsStepAllTriggers);
BENCHMARK(BM_PhysicsHitTest);
