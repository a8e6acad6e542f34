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
  int scene = 0;
  bool loads = false;  // the frame ends by building the next scene (a route's)
};

// One play of the script, to its "next" (or, for a route, to its end, through every scene
// load); fills in each frame's quickest time. Returns the wall time of the whole play and the
// game seconds it covered.
std::pair<double, double> play(const char* script, std::vector<Frame>& frames, bool throughLoads) {
  Engine engine;
  World& w = engine.world();
  w.system<SceneTable>().install();
  Player player(engine, loadScript(std::string(DERRICK_TEST_DIR) + "/scripts/" + script), kDt);
  player.screenshot = [](const auto&, std::string&) { return true; };  // nothing is drawn here
  w.loadSceneNow(player.leadingScene().value_or(0));
  const double loadedAt = w.clock().time;
  std::size_t n = 0;
  const auto began = std::chrono::steady_clock::now();
  while (player.playFrame()) {
    const auto t0 = std::chrono::steady_clock::now();
    const int scene = w.sceneIndex();
    engine.stepUntilFrameEnd(kDt);
    const bool leaving = w.pendingScene().has_value();  // a level's "next" ends its run before the load
    if (!leaving || throughLoads) engine.endFrame();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (n == frames.size()) frames.push_back({});
    Frame& f = frames[n++];
    f.quickest = std::min(f.quickest, took);
    f.at = w.clock().time - loadedAt;
    f.tweens = w.system<Tweens>().count();
    f.scene = scene;
    f.loads = leaving;
    if (leaving && !throughLoads) break;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return {wall, w.clock().time - loadedAt};
}

}  // namespace

namespace {

void measure(benchmark::State& state, const char* script, bool throughLoads) {
  std::vector<Frame> frames;
  double quickestWall = 1e9, gameSeconds = 0;
  for (auto _ : state) {
    const auto [wall, game] = play(script, frames, throughLoads);
    quickestWall = std::min(quickestWall, wall);
    gameSeconds = game;
    state.SetIterationTime(wall);
  }
  // A route's scene loads are counted apart: the frames between them are the play.
  std::vector<const Frame*> playing, loads;
  for (const Frame& f : frames) (throughLoads && f.loads ? loads : playing).push_back(&f);
  double window = 0, busiest = 0, busiestAt = 0, total = 0;
  std::size_t busiestTweens = 0;
  for (std::size_t i = 0; i < playing.size(); ++i) {
    window += playing[i]->quickest;
    total += playing[i]->quickest;
    if (i >= kSecond) window -= playing[i - kSecond]->quickest;
    if (i + 1 >= kSecond && window / kSecond > busiest) {
      busiest = window / kSecond;
      busiestAt = playing[i + 1 - kSecond]->at;
      busiestTweens = 0;
      for (std::size_t j = i + 1 - kSecond; j <= i; ++j)
        busiestTweens = std::max(busiestTweens, playing[j]->tweens);
    }
  }
  auto quicker = [](const Frame* a, const Frame* b) { return a->quickest < b->quickest; };
  const Frame* slowest = *std::max_element(playing.begin(), playing.end(), quicker);
  state.counters["busiest µs"] = busiest * 1e6;
  state.counters["busiest at s"] = busiestAt;
  state.counters["busiest tweens"] = static_cast<double>(busiestTweens);
  state.counters["slowest µs"] = slowest->quickest * 1e6;
  state.counters["slowest at s"] = slowest->at;
  state.counters["mean µs"] = total / static_cast<double>(playing.size()) * 1e6;
  state.counters["x real time"] = gameSeconds / quickestWall;
  if (throughLoads) {
    state.counters["slowest in scene"] = slowest->scene;
    state.counters["game s"] = gameSeconds;
    if (!loads.empty()) {
      const Frame* load = *std::max_element(loads.begin(), loads.end(), quicker);
      double all = 0;
      for (const Frame* f : loads) all += f->quickest;
      state.counters["loads"] = static_cast<double>(loads.size());
      state.counters["slowest load ms"] = load->quickest * 1e3;
      state.counters["slowest load from"] = load->scene;
      state.counters["mean load ms"] = all / static_cast<double>(loads.size()) * 1e3;
    }
  }
}

}  // namespace

void benchmarkScript(benchmark::State& state, const char* script) { measure(state, script, false); }

void benchmarkRoute(benchmark::State& state, const char* script) { measure(state, script, true); }

}  // namespace derrick::bench
