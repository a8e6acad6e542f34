#include "bench/script_play.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/engine.h"
#include "platform/app/player.h"
#include "platform/app/script.h"
#include "platform/core/scene_file.h"
#include "platform/tween/tween.h"

namespace derrick::bench {

namespace {

constexpr float kDt = 1.0f / 60;
constexpr std::size_t kSecond = 60;  // frames

struct Frame {
  double quickest = 1e9;  // seconds, over every play
  double at = 0;          // game seconds since the load
  std::size_t tweens = 0;
};

// One play of the script to its "next"; fills in each frame's quickest time. Returns the wall
// time of the whole play and the game seconds it covered.
std::pair<double, double> play(const char* script, std::vector<Frame>& frames) {
  Engine engine;
  World& w = engine.world();
  w.system<SceneTable>().install();
  Player player(engine, loadScript(std::string(DERRICK_TEST_DIR) + "/scripts/" + script), kDt);
  player.screenshot = [](const auto&, std::string&) { return true; };  // nothing is drawn here
  if (const auto scene = player.leadingScene()) w.loadSceneNow(*scene);
  const double loadedAt = w.clock().time;
  std::size_t n = 0;
  const auto began = std::chrono::steady_clock::now();
  while (player.playFrame()) {
    const auto t0 = std::chrono::steady_clock::now();
    engine.stepUntilFrameEnd(kDt);
    const bool leaving = w.pendingScene().has_value();  // "next": the run ends before the load
    if (!leaving) engine.endFrame();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (n == frames.size()) frames.push_back({});
    Frame& f = frames[n++];
    f.quickest = std::min(f.quickest, took);
    f.at = w.clock().time - loadedAt;
    f.tweens = w.system<Tweens>().count();
    if (leaving) break;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return {wall, w.clock().time - loadedAt};
}

}  // namespace

void benchmarkScript(benchmark::State& state, const char* script) {
  std::vector<Frame> frames;
  double quickestWall = 1e9, gameSeconds = 0;
  for (auto _ : state) {
    const auto [wall, game] = play(script, frames);
    quickestWall = std::min(quickestWall, wall);
    gameSeconds = game;
    state.SetIterationTime(wall);
  }
  double window = 0, busiest = 0, busiestAt = 0, total = 0;
  std::size_t busiestTweens = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    window += frames[i].quickest;
    total += frames[i].quickest;
    if (i >= kSecond) window -= frames[i - kSecond].quickest;
    if (i + 1 >= kSecond && window / kSecond > busiest) {
      busiest = window / kSecond;
      busiestAt = frames[i + 1 - kSecond].at;
      busiestTweens = 0;
      for (std::size_t j = i + 1 - kSecond; j <= i; ++j)
        busiestTweens = std::max(busiestTweens, frames[j].tweens);
    }
  }
  const auto slowest = std::max_element(
      frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.quickest < b.quickest; });
  state.counters["busiest µs"] = busiest * 1e6;
  state.counters["busiest at s"] = busiestAt;
  state.counters["busiest tweens"] = static_cast<double>(busiestTweens);
  state.counters["slowest µs"] = slowest->quickest * 1e6;
  state.counters["slowest at s"] = slowest->at;
  state.counters["mean µs"] = total / static_cast<double>(frames.size()) * 1e6;
  state.counters["x real time"] = gameSeconds / quickestWall;
}

}  // namespace derrick::bench
