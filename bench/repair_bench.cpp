// The two repair levels, the parts and the wrench on land (scene 4) and the repair at sea (scene
// 14), played by their scripts (tests/scripts/land3.txt and sea4.txt) with the script player's
// own finger, as a child plays them, from the load to "next". Each frame's engine time is taken:
// the time reported is the mean frame of the costliest second of the run (the busiest moment);
// the counters give the whole run's mean, its slowest frame, the tween requests running in the
// busiest second, and how many times faster than real time the headless run went, the script
// player's own work included. Goals: at most 50 µs of engine time a frame at the busiest, and at
// least 300 times faster than real time.

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/app/engine.h"
#include "platform/app/player.h"
#include "platform/app/script.h"
#include "platform/core/scene_file.h"
#include "platform/tween/tween.h"

using namespace derrick;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kSecond = 60;  // frames

struct Run {
  double busiest = 0;      // mean seconds a frame over the costliest second
  std::size_t tweens = 0;  // the most tween requests running in that second
  double mean = 0, slowest = 0;
  double gameSeconds = 0, wallSeconds = 0;
};

Run play(const char* script) {
  Engine engine;
  World& w = engine.world();
  w.system<SceneTable>().install();
  Player player(engine, loadScript(std::string(DERRICK_TEST_DIR) + "/scripts/" + script), kDt);
  player.screenshot = [](const auto&, std::string&) { return true; };  // nothing is drawn here
  if (const auto scene = player.leadingScene()) w.loadSceneNow(*scene);

  Run run;
  std::deque<std::pair<double, std::size_t>> window;  // the last second's frames: time, tweens
  double windowTime = 0, total = 0;
  int frames = 0;
  const double startedAt = w.clock().time;
  const auto began = std::chrono::steady_clock::now();
  while (player.playFrame()) {
    const auto t0 = std::chrono::steady_clock::now();
    engine.stepUntilFrameEnd(kDt);
    const bool leaving = w.pendingScene().has_value();  // "next": the run ends before the load
    if (!leaving) engine.endFrame();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    total += took;
    run.slowest = std::max(run.slowest, took);
    ++frames;
    window.emplace_back(took, w.system<Tweens>().count());
    windowTime += took;
    if (window.size() > kSecond) {
      windowTime -= window.front().first;
      window.pop_front();
    }
    if (window.size() == kSecond && windowTime / kSecond > run.busiest) {
      run.busiest = windowTime / kSecond;
      run.tweens = 0;
      for (const auto& f : window) run.tweens = std::max(run.tweens, f.second);
    }
    if (leaving) break;
  }
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  run.gameSeconds = w.clock().time - startedAt;
  run.mean = total / frames;
  return run;
}

void playLevel(benchmark::State& state, const char* script) {
  Run worst;
  double gameSeconds = 0, wallSeconds = 0, mean = 0;
  int runs = 0;
  for (auto _ : state) {
    const Run run = play(script);
    state.SetIterationTime(run.busiest);
    if (run.busiest > worst.busiest) worst = run;
    worst.slowest = std::max(worst.slowest, run.slowest);
    gameSeconds += run.gameSeconds;
    wallSeconds += run.wallSeconds;
    mean += run.mean;
    ++runs;
  }
  state.counters["mean µs"] = mean / runs * 1e6;
  state.counters["slowest µs"] = worst.slowest * 1e6;
  state.counters["busiest tweens"] = static_cast<double>(worst.tweens);
  state.counters["game s"] = gameSeconds / runs;
  state.counters["x real time"] = gameSeconds / wallSeconds;
}

void BM_Land3Play(benchmark::State& state) { playLevel(state, "land3.txt"); }
BENCHMARK(BM_Land3Play)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

void BM_Sea4Play(benchmark::State& state) { playLevel(state, "sea4.txt"); }
BENCHMARK(BM_Sea4Play)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
