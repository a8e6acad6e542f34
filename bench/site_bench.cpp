// The well site (scene 3) played from its start to "next" with a finger, as a child plays it:
// every frame of the level timed, by phase. Its busiest moment is the first dig (the rod, the
// hole and the camera moving, the crusher turning and staying in its spot on every physics step,
// earth flying) or the pour (a stream of cement). Goal: at most 50 µs of engine time per frame.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/input/draggable.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"

using namespace derrick;

namespace {

constexpr float kDt = 1.0f / 60;

enum Phase { driving, drilling, digging, pouring, pipes, phaseCount };
constexpr const char* kPhaseNames[] = {"driving", "drilling", "digging", "pouring", "pipes"};

class SitePlay {
 public:
  SitePlay() { w_.system<SceneTable>().install(); }

  struct Times {
    double total = 0, slowest = 0;
    double first = 0;      // the first frame, which starts every component of the scene
    double slowestAt = 0;  // game seconds since the load, of the slowest later frame
    int frames = 0;
    std::vector<double> each;  // every frame after the first
    double phase[phaseCount] = {};
    int phaseFrames[phaseCount] = {};
  };

  // The whole level, each frame timed under the phase the child is in.
  Times play() {
    times_ = {};
    w_.loadSceneNow(3);
    phase_ = driving;
    drive();
    phase_ = drilling;
    holdOnce("DownBtn", 2.1);
    holdTwice("Btn", 2.1, 2);
    phase_ = driving;
    until([&] { return reachable("RightBtn") && w_.tryFind("digger"); });
    drive();
    phase_ = digging;
    holdTwice("DownBtn", 2.6, 2.5);
    phase_ = pouring;
    until([&] { return reachable("Btn"); });
    holdOnce("Btn", 0.05);
    phase_ = digging;
    holdTwice("DownBtn", 2.6, 2.5);
    phase_ = pipes;
    for (const char* pipe : {"pipe1", "pipe2"}) lay(pipe);
    until([&] { return reachable("next"); });
    return times_;
  }

 private:
  void step() {
    const auto begin = std::chrono::steady_clock::now();
    engine_.step(kDt);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    times_.total += took;
    if (times_.frames == 0) times_.first = took;
    else times_.each.push_back(took);
    if (times_.frames > 0 && took > times_.slowest) {
      times_.slowest = took;
      times_.slowestAt = times_.frames * kDt;
    }
    times_.frames += 1;
    times_.phase[phase_] += took;
    times_.phaseFrames[phase_] += 1;
  }
  void run(double seconds) {
    for (long i = std::lround(seconds / kDt); i > 0; --i) step();
  }
  template <class F>
  void until(F met) {
    for (int i = 0; i < 60 * 60 && !met(); ++i) step();
  }
  bool reachable(const char* name) {
    SceneObject* o = w_.tryFind(name);
    const Button* b = o ? o->tryGet<Button>() : nullptr;
    const BoxCollider* c = o ? o->tryGet<BoxCollider>() : nullptr;
    return b && b->tapEnabled && c && c->enabled() && o->localScale().x > 0;
  }
  Vec2 pixel(Vec3 p) { return Camera::main(w_)->worldToScreen(p).xy(); }
  Vec3 centre(const char* name) { return w_.find(name).position(); }
  void holdOnce(const char* name, double seconds) {
    until([&] { return reachable(name); });
    Input& input = w_.system<Input>();
    input.fingerDown(0, pixel(centre(name)));
    run(seconds);
    input.fingerUp(0);
    step();
  }
  void holdTwice(const char* name, double first, double second) {
    holdOnce(name, first);
    run(0.4);
    holdOnce(name, second);
  }
  void drive() { holdTwice("RightBtn", 1.6, 1.5); }
  void lay(const char* pipe) {
    until([&] {
      SceneObject* o = w_.tryFind(pipe);
      return o && o->tryGet<Draggable>();
    });
    Input& input = w_.system<Input>();
    const Vec3 from = centre(pipe);
    const Vec3 d = centre("pipeCol") - from;
    input.fingerDown(0, pixel(from));
    step();
    for (int i = 1; i <= 30; ++i) {
      input.fingerMove(0, pixel(from + d * (static_cast<float>(i) / 30)));
      step();
    }
    input.fingerUp(0);
    step();
  }

  Engine engine_;
  World& w_ = engine_.world();
  Phase phase_ = driving;
  Times times_;
};

// Every frame from the load to "next", the level played through once per iteration.
void BM_SiteWholeLevel(benchmark::State& state) {
  SitePlay site;
  SitePlay::Times all;
  std::vector<double> frames;
  for (auto _ : state) {
    const SitePlay::Times t = site.play();
    state.SetIterationTime(t.total / t.frames);
    if (t.slowest > all.slowest) {
      all.slowest = t.slowest;
      all.slowestAt = t.slowestAt;
    }
    all.first = t.first;  // the last load's: the run's first load also reads files once
    frames.insert(frames.end(), t.each.begin(), t.each.end());
    all.frames = t.frames;
    for (int p = 0; p < phaseCount; ++p) {
      all.phase[p] += t.phase[p];
      all.phaseFrames[p] += t.phaseFrames[p];
    }
  }
  // A shared machine stalls a frame now and then: the high percentiles say more than the slowest.
  std::sort(frames.begin(), frames.end());
  auto percentile = [&](double q) { return frames[static_cast<std::size_t>(q * (frames.size() - 1))] * 1e6; };
  state.counters["p99 µs"] = percentile(0.99);
  state.counters["p99.9 µs"] = percentile(0.999);
  state.counters["first frame µs"] = all.first * 1e6;
  state.counters["slowest µs"] = all.slowest * 1e6;
  state.counters["slowest at s"] = all.slowestAt;
  state.counters["game s"] = all.frames * kDt;
  for (int p = 0; p < phaseCount; ++p)
    state.counters[std::string(kPhaseNames[p]) + " µs"] =
        all.phase[p] / std::max(1, all.phaseFrames[p]) * 1e6;
}
BENCHMARK(BM_SiteWholeLevel)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
