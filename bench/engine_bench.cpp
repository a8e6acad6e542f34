// The engine's costs: one frame of a busy scene, and loading a scene file.
// Goals on a desktop: a frame at most 50 µs, a load at most 5 ms, no heap allocation in a
// steady-state frame (counted here by replacing the global operator new).

#include "platform/app/engine.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/core/registry.h"
#include "platform/core/scene_file.h"
#include "platform/physics/physics.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// The replacement pairs malloc with free on purpose; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace derrick;

namespace {

// A routine that wakes every tenth of a second, like a blinking marker.
struct Blinker : Component {
  int blinks = 0;
  void start() override { startRoutine(*this, blink()); }
  Routine blink() {
    for (;;) {
      co_await wait(0.1f);
      ++blinks;
    }
  }
};
DERRICK_COMPONENT(Blinker)

// A controller-like poll every frame: finds an object by name, as levels do.
struct Poller : Component {
  float seen = 0;
  void update() override {
    if (SceneObject* o = world().tryFind("object150")) seen += o->localScale().y;
  }
};
DERRICK_COMPONENT(Poller)

// 200 objects; 100 of them with a looping tween, 30 with colliders (10 triggers with bodies).
std::string busySceneText() {
  std::string s =
      R"({"objects": [ {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
                                   {"name": "controller", "components": [{"type": "Poller"}]})";
  for (int i = 0; i < 198; ++i) {
    float x = static_cast<float>(i % 20) * 0.5f - 5, y = static_cast<float>(i / 20) * 0.6f - 3;
    s += R"(, {"name": "object)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", " +
         std::to_string(y) + R"(], "components": [)";
    if (i < 30) {
      s += R"({"type": "BoxCollider", "size": [0.6, 0.6], "trigger": )" +
           std::string(i < 10 ? "true" : "false") + "}";
      if (i < 10) s += R"(, {"type": "RigidBody"})";
    }
    if (i >= 30 && i < 35) s += R"({"type": "Blinker"})";
    s += "]}";
  }
  return s + "]}";
}

const SceneDef& busyScene() {
  static const SceneDef def = parseSceneText(busySceneText(), LoadContext{"bench/busy.json", ".", "."});
  return def;
}

void startTweens(World& world) {
  for (int i = 0; i < 100; ++i) {
    SceneObject& o = *world.tryFind("object" + std::to_string(i));
    if (i % 3 == 0)
      moveTo(o, {.x = o.position().x + 1,
                 .time = 1.0f,
                 .easetype = Ease::easeInOutSine,
                 .looptype = LoopType::pingPong});
    else if (i % 3 == 1)
      scaleTo(o, {.x = 1.2f,
                  .y = 1.2f,
                  .time = 0.5f,
                  .easetype = Ease::easeOutElastic,
                  .looptype = LoopType::pingPong});
    else rotateTo(o, {.z = -1080, .speed = 45, .easetype = Ease::linear, .looptype = LoopType::loop});
  }
}

void BM_BusyFrame(benchmark::State& state) {
  Engine engine;
  World& world = engine.world();
  buildScene(world, busyScene());
  startTweens(world);
  for (int i = 0; i < 120; ++i) engine.step(1.0f / 60);  // past every start and first growth
  long before = allocations.load();
  for (auto _ : state) engine.step(1.0f / 60);
  long made = allocations.load() - before;
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
  state.counters["tweens"] = static_cast<double>(world.system<Tweens>().count());
  state.counters["routines"] = static_cast<double>(world.system<Timers>().liveRoutines());
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

void BM_ParseAndBuildScene(benchmark::State& state) {
  std::string text = busySceneText();
  for (auto _ : state) {
    World world;
    SceneDef def = parseSceneText(text, LoadContext{"bench/busy.json", ".", "."});
    buildScene(world, def);
    benchmark::DoNotOptimize(world.tryFind("object199"));
  }
}
BENCHMARK(BM_ParseAndBuildScene)->Unit(benchmark::kMillisecond);

void BM_ReloadParsedScene(benchmark::State& state) {
  Engine engine;
  World& world = engine.world();
  world.setSceneBuilder([](World& w, int) { buildScene(w, busyScene()); });
  for (auto _ : state) world.loadSceneNow(0);
}
BENCHMARK(BM_ReloadParsedScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
