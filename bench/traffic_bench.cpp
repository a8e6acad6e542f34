// The tanker drive (scene 7) at its busiest: the end of the drive, with every instance of the
// routines Car1 and Car2 that has been started still running and the last cars on the road.
// Goal: at most 100 µs of engine time per frame, headless. The counters also show how the
// traffic grows over the drive: cars on the road and routines running, second by second.

#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/time/time.h"

using namespace derrick;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr double kBusiest = 25.6;   // the last Car1 instance has started (at 25.5 s and a frame or so)
constexpr double kArrival = 25.95;  // just before the camera arrives and clears the road

struct Drive {
  Engine engine;
  World& w = engine.world();
  double loadedAt = 0;

  Drive() { w.system<SceneTable>().install(); }
  double time() const { return w.clock().time - loadedAt; }
  void runUntil(double t) {
    while (time() + kDt / 2 < t) engine.step(kDt);
  }
  int cars() const {
    SceneObject* group = w.tryFind("cars");
    return group ? static_cast<int>(group->children().size()) : 0;
  }
  // From the start to the busiest moment, steering past the traffic as a child would; calls
  // `sample` at every whole second.
  template <class Sample>
  void toBusiest(Sample sample) {
    w.loadSceneNow(7);
    loadedAt = w.clock().time;
    SceneObject& controller = w.find("s6");
    for (int second = 1; second <= 25; ++second) {
      if (second == 20) {
        runUntil(19.5);
        w.send(controller, "DownBtn");
      }
      if (second == 24) {
        runUntil(23.1);
        w.send(controller, "UpBtn");
      }
      runUntil(second);
      sample(second);
    }
    runUntil(kBusiest);
  }
};

void BM_TrafficBusiestFrame(benchmark::State& state) {
  Drive drive;
  double slowest = 0;
  for (auto _ : state) {
    drive.toBusiest([&](int second) {
      if (second % 5 != 0) return;
      const std::string at = std::to_string(second) + "s";
      state.counters["cars@" + at] = drive.cars();
      state.counters["routines@" + at] = static_cast<double>(drive.w.system<Timers>().liveRoutines());
    });
    state.counters["cars@25.6s"] = drive.cars();
    state.counters["routines@25.6s"] = static_cast<double>(drive.w.system<Timers>().liveRoutines());
    int frames = 0;
    const auto begin = std::chrono::steady_clock::now();
    auto last = begin;
    while (drive.time() + kDt / 2 < kArrival) {
      drive.engine.step(kDt);
      const auto now = std::chrono::steady_clock::now();
      slowest = std::max(slowest, std::chrono::duration<double>(now - last).count());
      last = now;
      ++frames;
    }
    state.SetIterationTime(std::chrono::duration<double>(last - begin).count() / frames);
  }
  state.counters["slowest µs"] = slowest * 1e6;
}
BENCHMARK(BM_TrafficBusiestFrame)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

// Every frame of the drive, from the load to the arrival, the frames that make cars included.
void BM_TrafficWholeDrive(benchmark::State& state) {
  Drive drive;
  double slowest = 0;
  for (auto _ : state) {
    drive.w.loadSceneNow(7);
    drive.loadedAt = drive.w.clock().time;
    SceneObject& controller = drive.w.find("s6");
    int frames = 0;
    double total = 0;
    bool down = false, up = false;
    while (drive.time() + kDt / 2 < kArrival) {
      if (!down && drive.time() >= 19.5) down = drive.w.send(controller, "DownBtn");
      if (!up && drive.time() >= 23.1) up = drive.w.send(controller, "UpBtn");
      const auto begin = std::chrono::steady_clock::now();
      drive.engine.step(kDt);
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      slowest = std::max(slowest, took);
      total += took;
      ++frames;
    }
    state.SetIterationTime(total / frames);
  }
  state.counters["slowest µs"] = slowest * 1e6;
}
BENCHMARK(BM_TrafficWholeDrive)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
