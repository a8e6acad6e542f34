// The well level (scene 6) played through as a child plays it: both arrows held to the end of
// their strokes, the ten panel buttons, "on", the valve, then on until "next" has grown in (the
// rating decision offers it at once: the count is even). Every frame's engine time is taken; the
// figure is the busiest second (the slowest 60 frames in a row, by their mean), with where it
// falls, the slowest single frame (each frame taken at its quickest of the 20 plays, which are
// the same frame for frame) and the mean of the whole scene. Goal: at most 50 µs of engine time a
// frame, headless. "× real time" is the game time played over the wall time the play took, the
// frames only (the script's headless run adds its commands and the trace).

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "frame/rating_rule.h"
#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/services/preferences.h"
#include "platform/ui/button.h"

using namespace derrick;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr std::size_t kSecond = 60;

class WellPlay {
 public:
  WellPlay() {
    w_.system<SceneTable>().install();
    w_.onCall = [this](const SceneObject&, std::string_view method) { lastCall_ = method; };
  }

  struct Timing {
    double busiest = 0, busiestAt = 0, mean = 0, wall = 0, game = 0;
  };

  Timing play() {
    frame_ = 0;
    times_.clear();
    seconds_.clear();
    w_.system<Preferences>().setInt(kRateUsCheckKey, 1);  // this play is the second: no prompt
    w_.loadSceneNow(6);
    holdUntil("DownBtn", "DownBtnCheck");
    holdUntil("LeftBtn", "LeftBtnCheck");
    for (int n = 1; n <= 10; ++n) tapWhenOffered("btn" + std::to_string(n));
    tapWhenOffered("on");
    tapWhenOffered("valve");
    until([&] { return offered("next") && w_.find("next").localScale().x > 0.99f; });
    for (int i = 0; i < 60; ++i) step();
    return measure();
  }

  // Each frame's quickest time over every play so far.
  std::vector<double> quickest;

 private:
  void step() {
    const auto begin = std::chrono::steady_clock::now();
    engine_.step(kDt);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    times_.push_back(took);
    seconds_.push_back(w_.clock().time);
    if (frame_ < quickest.size()) quickest[frame_] = std::min(quickest[frame_], took);
    else quickest.push_back(took);
    ++frame_;
  }
  template <class F>
  void until(F met) {
    for (int i = 0; i < 120 * 60 && !met(); ++i) step();
  }
  bool offered(const std::string& name) {
    SceneObject* o = w_.tryFind(name);
    const Button* b = o ? o->tryGet<Button>() : nullptr;
    const BoxCollider* c = o ? o->tryGet<BoxCollider>() : nullptr;
    return b && b->tapEnabled && c && c->enabled();
  }
  Vec2 screenOf(const std::string& name) {
    SceneObject& o = w_.find(name);
    const BoxCollider& c = o.get<BoxCollider>();
    return Camera::main(w_)->worldToScreen(o.worldTransform().apply({c.center.x, c.center.y, 0})).xy();
  }
  void tapWhenOffered(const std::string& name) {
    until([&] { return offered(name); });
    Input& input = w_.system<Input>();
    input.fingerDown(0, screenOf(name));
    step();
    input.fingerUp(0);
    step();
  }
  void holdUntil(const std::string& arrow, std::string_view end) {
    until([&] { return offered(arrow); });
    Input& input = w_.system<Input>();
    lastCall_.clear();
    input.fingerDown(0, screenOf(arrow));
    until([&] { return lastCall_ == end; });
    input.fingerUp(0);
    step();
  }
  Timing measure() const {
    Timing t;
    double window = 0;
    for (std::size_t i = 0; i < times_.size(); ++i) {
      window += times_[i];
      if (i >= kSecond) window -= times_[i - kSecond];
      if (i + 1 >= kSecond && window / kSecond > t.busiest) {
        t.busiest = window / kSecond;
        t.busiestAt = seconds_[i + 1 - kSecond] - seconds_.front();
      }
      t.wall += times_[i];
    }
    t.mean = t.wall / static_cast<double>(times_.size());
    t.game = seconds_.back() - seconds_.front() + kDt;
    return t;
  }

  Engine engine_;
  World& w_ = engine_.world();
  std::vector<double> times_, seconds_;
  std::size_t frame_ = 0;
  std::string lastCall_;
};

void BM_WellLevel(benchmark::State& state) {
  WellPlay play;
  WellPlay::Timing worst;  // the busiest second of all plays; the means over all plays
  double wall = 0, game = 0;
  for (auto _ : state) {
    const WellPlay::Timing t = play.play();
    state.SetIterationTime(t.busiest);
    if (t.busiest > worst.busiest) worst.busiest = t.busiest, worst.busiestAt = t.busiestAt;
    worst.mean += t.mean / static_cast<double>(state.max_iterations);
    wall += t.wall;
    game += t.game;
  }
  const auto slowest = std::max_element(play.quickest.begin(), play.quickest.end());
  state.counters["busiest at s"] = worst.busiestAt;
  state.counters["slowest µs"] = *slowest * 1e6;
  state.counters["slowest frame"] = static_cast<double>(slowest - play.quickest.begin());
  state.counters["scene mean µs"] = worst.mean * 1e6;
  state.counters["scene s"] = game / static_cast<double>(state.iterations());
  state.counters["× real time"] = game / wall;
}

// Each iteration plays the whole scene (about 3700 frames); the time is its busiest second's mean.
BENCHMARK(BM_WellLevel)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
