#include "bench/script_play.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <utility>

#include "platform/app/engine.h"
#include "platform/app/player.h"
#include "platform/app/script.h"
#include "platform/core/scene_file.h"
#include "platform/tween/tween.h"

namespace derrick::bench {

namespace {
constexpr float kDt = 1.0f / 60;
constexpr std::size_t kSecond = 60;  // frames
}  // namespace

ScriptRun playScript(const char* script) {
  Engine engine;
  World& w = engine.world();
  w.system<SceneTable>().install();
  Player player(engine, loadScript(std::string(DERRICK_TEST_DIR) + "/scripts/" + script), kDt);
  player.screenshot = [](const auto&, std::string&) { return true; };  // nothing is drawn here
  if (const auto scene = player.leadingScene()) w.loadSceneNow(*scene);

  ScriptRun run;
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
    if (took > run.slowest) {
      run.slowest = took;
      run.slowestAt = w.clock().time - startedAt;
    }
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

void benchmarkScript(benchmark::State& state, const char* script) {
  ScriptRun worst, slowest;
  double gameSeconds = 0, wallSeconds = 0, mean = 0;
  int runs = 0;
  for (auto _ : state) {
    const ScriptRun run = playScript(script);
    state.SetIterationTime(run.busiest);
    if (run.busiest > worst.busiest) worst = run;
    if (run.slowest > slowest.slowest) slowest = run;
    gameSeconds += run.gameSeconds;
    wallSeconds += run.wallSeconds;
    mean += run.mean;
    ++runs;
  }
  state.counters["mean µs"] = mean / runs * 1e6;
  state.counters["slowest µs"] = slowest.slowest * 1e6;
  state.counters["slowest at s"] = slowest.slowestAt;
  state.counters["busiest tweens"] = static_cast<double>(worst.tweens);
  state.counters["game s"] = gameSeconds / runs;
  state.counters["x real time"] = gameSeconds / wallSeconds;
}

}  // namespace derrick::bench
