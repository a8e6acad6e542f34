// The first land level at its busiest: one frame of the finale (the bar and wave routines, the
// camera's zoom and move, every looping tween of the scene), reached by playing the level with a
// finger as a child does. Goal: at most 50 µs of engine time a frame, headless.

#include <string>

#include <benchmark/benchmark.h>

#include "levels/land/holes/s1.h"
#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/input/draggable.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"

using namespace derrick;

namespace {

constexpr float kDt = 1.0f / 60;

class Land1Play {
 public:
  Land1Play() {
    w_.system<SceneTable>().install();
    w_.onLog = [this](std::string_view text) {
      if (text == "check finish") finale_ = true;
      if (text == "scene end") zoomed_ = true;
    };
  }
  void step() { engine_.step(kDt); }
  [[nodiscard]] World& world() { return w_; }
  [[nodiscard]] bool zoomed() const { return zoomed_; }

  // Loads the level and plays it up to the first frame of the finale.
  void toFinale() {
    finale_ = zoomed_ = false;
    w_.loadSceneNow(2);
    for (int n = 1; n <= 6; ++n) dragOnto("drill", "col" + std::to_string(n), "col");
    for (int n = 1; n <= 6; ++n) {
      dragOnto("nail" + std::to_string(n), "col" + std::to_string(n));
      dragOnto("hammerPick", "nailcol" + std::to_string(n));
    }
    for (int n = 1; n <= 6; ++n) dragOnto("wire" + std::to_string(n), "wire" + std::to_string(n) + "a");
    until([&] { return tappable("on"); });
    tap("on");
    until([&] { return finale_; });
  }

 private:
  template <class F>
  void until(F met) {
    for (int i = 0; i < 60 * 60 && !met(); ++i) step();
  }
  bool draggable(const std::string& name) {
    SceneObject* o = w_.tryFind(name);
    const BoxCollider* c = o ? o->tryGet<BoxCollider>() : nullptr;
    return o && o->tryGet<Draggable>() && c && c->enabled();
  }
  bool tappable(const std::string& name) {
    SceneObject* o = w_.tryFind(name);
    const Button* b = o ? o->tryGet<Button>() : nullptr;
    return b && b->tapEnabled;
  }
  static Vec3 centre(SceneObject& o) {
    const BoxCollider* c = o.tryGet<BoxCollider>();
    return c ? o.worldTransform().apply({c->center.x, c->center.y, 0}) : o.position();
  }
  Vec2 pixel(Vec3 p) { return Camera::main(w_)->worldToScreen(p).xy(); }
  void dragOnto(const std::string& name, const std::string& target, const std::string& part = "") {
    until([&] { return draggable(name); });
    Input& input = w_.system<Input>();
    const Vec3 grab = centre(w_.find(name));
    Vec3 d = centre(w_.find(target)) - centre(w_.find(part.empty() ? name : part));
    d.z = 0;
    input.fingerDown(0, pixel(grab));
    step();
    for (int i = 1; i <= 30; ++i) {
      input.fingerMove(0, pixel(grab + d * (static_cast<float>(i) / 30)));
      step();
    }
    input.fingerUp(0);
    step();
  }
  void tap(const std::string& name) {
    Input& input = w_.system<Input>();
    input.fingerDown(0, pixel(centre(w_.find(name))));
    step();
    input.fingerUp(0);
    step();
  }

  Engine engine_;
  World& w_ = engine_.world();
  bool finale_ = false, zoomed_ = false;
};

void BM_Land1FinaleFrame(benchmark::State& state) {
  Land1Play play;
  play.toFinale();
  play.step();  // the finale's routines have all started
  state.counters["routines"] = static_cast<double>(play.world().system<Timers>().liveRoutines());
  state.counters["tweens"] = static_cast<double>(play.world().system<Tweens>().count());
  for (auto _ : state) {
    play.step();
    if (play.zoomed()) {
      // The zoom is over: play the level again to measure its finale once more.
      state.PauseTiming();
      play.toFinale();
      state.ResumeTiming();
    }
  }
}
// A fixed count: each replay of the level to its finale costs a few thousand frames untimed.
BENCHMARK(BM_Land1FinaleFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
