// The three tap levels played through as a child plays them, tapping each target as soon as it
// is offered: the oil pump (scene 5), the tank filling with three valves (scene 8) and the
// tanker delivery (scene 10). Every frame's engine time is taken; the figure is the busiest
// second (the slowest 60 frames in a row, by their mean), with where it falls, the slowest single
// frame and the mean of the whole scene. The play is the same frame for frame each time, so the
// slowest frame is taken from each frame's quickest run: a frame the machine happened to
// interrupt does not count. Goal: at most 50 µs of engine time a frame, headless.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"

using namespace derrick;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr std::size_t kSecond = 60;

struct Timing {
  double busiest = 0, busiestAt = 0, mean = 0;
};

class TapPlay {
 public:
  TapPlay() { w_.system<SceneTable>().install(); }

  // Loads the scene, taps the targets in order as each is offered, then plays on until "next"
  // has grown in; times every frame.
  Timing play(int scene, const std::vector<std::string>& targets) {
    frame_ = 0;
    seconds_.clear();
    times_.clear();
    w_.loadSceneNow(scene);
    for (const std::string& target : targets) {
      until([&] { return tappable(target); });
      tap(target);
    }
    until([&] { return tappable("next"); });
    for (int i = 0; i < 60; ++i) step();
    return measure();
  }

 private:
  void step() {
    const auto begin = std::chrono::steady_clock::now();
    engine_.step(kDt);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    times_.push_back(took);
    seconds_.push_back(w_.clock().time);
    if (frame_ < quickest_.size()) quickest_[frame_] = std::min(quickest_[frame_], took);
    else quickest_.push_back(took);
    ++frame_;
  }
  template <class F>
  void until(F met) {
    for (int i = 0; i < 60 * 60 && !met(); ++i) step();
  }
  bool tappable(const std::string& name) {
    SceneObject* o = w_.tryFind(name);
    const Button* b = o ? o->tryGet<Button>() : nullptr;
    const BoxCollider* c = o ? o->tryGet<BoxCollider>() : nullptr;
    return b && b->tapEnabled && c && c->enabled() && o->localScale().x > 0;
  }
  void tap(const std::string& name) {
    SceneObject& o = w_.find(name);
    const BoxCollider& c = o.get<BoxCollider>();
    const Vec2 at =
        Camera::main(w_)->worldToScreen(o.worldTransform().apply({c.center.x, c.center.y, 0})).xy();
    Input& input = w_.system<Input>();
    input.fingerDown(0, at);
    step();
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
      t.mean += times_[i];
    }
    t.mean /= static_cast<double>(times_.size());
    return t;
  }

  Engine engine_;
  World& w_ = engine_.world();
  std::vector<double> times_, seconds_;
  std::size_t frame_ = 0;

 public:
  // Each frame's quickest time over every play so far.
  std::vector<double> quickest_;
};

void playTimed(benchmark::State& state, int scene, const std::vector<std::string>& targets) {
  TapPlay play;
  Timing worst;  // the busiest second of all plays; the scene mean over all plays
  for (auto _ : state) {
    const Timing t = play.play(scene, targets);
    state.SetIterationTime(t.busiest);
    if (t.busiest > worst.busiest) worst.busiest = t.busiest, worst.busiestAt = t.busiestAt;
    worst.mean += t.mean / static_cast<double>(state.max_iterations);
  }
  const auto slowest = std::max_element(play.quickest_.begin(), play.quickest_.end());
  state.counters["busiest at s"] = worst.busiestAt;
  state.counters["slowest µs"] = *slowest * 1e6;
  state.counters["slowest frame"] = static_cast<double>(slowest - play.quickest_.begin());
  state.counters["scene mean µs"] = worst.mean * 1e6;
}

void BM_PumpLevel(benchmark::State& state) { playTimed(state, 5, {"valve", "valve"}); }
void BM_ValvesLevel(benchmark::State& state) { playTimed(state, 8, {"valve1", "valve2", "valve3"}); }
void BM_DeliveryLevel(benchmark::State& state) { playTimed(state, 10, {"lid", "valve"}); }

// Each iteration plays a whole scene (1000 to 1500 frames); the time is its busiest second's mean.
BENCHMARK(BM_PumpLevel)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValvesLevel)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeliveryLevel)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
