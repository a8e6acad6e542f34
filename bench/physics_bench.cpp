// One physics step over 100 boxes laid out like a busy level: a road of cars under a moving
// parent, spots with triggers and bodies, some turned, a few contacts staying every step.

#include "platform/physics/physics.h"

#include <string>

#include <benchmark/benchmark.h>

using namespace derrick;

namespace {

struct Listener : Component {
  int heard = 0;
  void triggerEnter(SceneObject&) override { ++heard; }
  void triggerStay(SceneObject&) override { ++heard; }
};

// A car's box, or a spot's: a trigger with a body and a listener, as a level's targets are.
void addBox(SceneObject& o, bool spot) {
  auto& c = o.add<BoxCollider>();
  c.size = {1.2f, 0.8f};
  if (!spot) return;
  c.isTrigger = true;
  c.size = {2.0f, 1.0f};
  o.add<RigidBody>();
  o.add<Listener>();
}

void buildScene(World& w, bool allTriggers) {
  SceneObject& cars = w.create("cars");
  cars.setLocalPosition({-3, 0, 0});
  for (int i = 0; i < 100; ++i) {
    const bool spot = allTriggers || i % 10 == 0;
    SceneObject& o = w.create((spot ? "col" : "car") + std::to_string(i), spot ? nullptr : &cars);
    o.setLocalPosition({static_cast<float>(i % 25) * 1.3f - 16, static_cast<float>(i / 25) * 1.7f - 3, 0});
    if (i % 3 == 0) o.setLocalEulerAngles({0, 0, static_cast<float>(i * 7 % 90)});
    addBox(o, spot);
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

// ---- scaling: the contact pass at 1×, 4× and 16× the boxes, in three layouts -----------------
// A level's boxes spread over the stage (a grid), stacked in a column, or lined up in a row; a
// tenth are triggers with bodies. The time per step should grow as n log n in every layout
// (Google Benchmark fits the curve: see the BigO line).

namespace {

enum class Layout { Grid, Column, Row };

void buildLayout(World& w, Layout layout, int boxes) {
  for (int i = 0; i < boxes; ++i) {
    const bool spot = i % 10 == 0;
    SceneObject& o = w.create((spot ? "col" : "box") + std::to_string(i));
    const float step = static_cast<float>(i);
    switch (layout) {
      case Layout::Grid:
        o.setLocalPosition({static_cast<float>(i % 25) * 1.3f, static_cast<float>(i / 25) * 1.7f, 0});
        break;
      case Layout::Column:
        o.setLocalPosition({0.05f * static_cast<float>(i % 3), step * 0.9f, 0});
        break;
      case Layout::Row:
        o.setLocalPosition({step * 1.3f, 0.05f * static_cast<float>(i % 3), 0});
        break;
    }
    addBox(o, spot);
  }
}

void contactPass(benchmark::State& state, Layout layout) {
  World w;
  const int boxes = 100 * static_cast<int>(state.range(0));
  buildLayout(w, layout, boxes);
  Physics& physics = w.system<Physics>();
  physics.step();
  for (auto _ : state) physics.step();
  state.SetComplexityN(boxes);
  state.SetLabel(std::to_string(boxes) + " boxes");
}

void BM_ContactPassGrid(benchmark::State& state) { contactPass(state, Layout::Grid); }
void BM_ContactPassColumn(benchmark::State& state) { contactPass(state, Layout::Column); }
void BM_ContactPassRow(benchmark::State& state) { contactPass(state, Layout::Row); }

}  // namespace

BENCHMARK(BM_ContactPassGrid)->Arg(1)->Arg(4)->Arg(16)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_ContactPassColumn)->Arg(1)->Arg(4)->Arg(16)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_ContactPassRow)->Arg(1)->Arg(4)->Arg(16)->Complexity(benchmark::oNLogN);
