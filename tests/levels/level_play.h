#pragma once
// Plays a level's real scene file in strict mode, frame by frame, with taps where a child's
// finger would go; for the level tests.

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"

namespace derrick::testing {

// Keeps the trace as "ev {fields}" lines. (Named apart from other fixtures' trace keepers: two
// classes of one name in one namespace would share their inline code.)
struct LevelTrace : TraceSink {
  std::vector<std::string> lines;
  void write(std::uint64_t, double, std::string_view ev, const nlohmann::json& fields) override {
    lines.push_back(std::string(ev) + " " + fields.dump());
  }
  [[nodiscard]] int count(std::string_view line) const {
    int n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
  }
};

class LevelPlay {
 public:
  static constexpr float kDt = 1.0f / 60;

  explicit LevelPlay(int scene) {
    w.setStrict(true);
    w.setTraceSink(&trace);
    w.system<SceneTable>().install();
    w.loadSceneNow(scene);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kDt);
  }
  void run(double seconds) { frames(static_cast<int>(std::lround(seconds / kDt))); }
  // Runs until the game clock reads `time` (seconds since the first load).
  void runUntil(double time) {
    while (w.clock().time + kDt / 2 < time) engine.step(kDt);
  }

  // Runs until `holds()` is true, checked before each frame, for at most `timeout` seconds of
  // frames; says whether it came (as a script's waitfor).
  template <class F>
  bool waitFor(F holds, double timeout = 120) {
    const double end = w.clock().realTime + timeout;
    while (!holds()) {
      if (w.clock().realTime >= end) return false;
      engine.step(kDt);
    }
    return true;
  }

  SceneObject& get(std::string_view name) { return w.find(name); }

  // Where a child would touch the object: its collider's centre, on the screen.
  Vec2 screenOf(std::string_view name) {
    SceneObject& o = get(name);
    const BoxCollider* c = o.tryGet<BoxCollider>();
    const Vec3 at = o.worldTransform().apply({c ? c->center.x : 0, c ? c->center.y : 0, 0});
    const Vec3 s = Camera::main(w)->worldToScreen(at);
    return {s.x, s.y};
  }

  // A child can tap it: it is on screen, a touch there lands on it and its button reacts.
  bool reachable(std::string_view name) {
    SceneObject& o = get(name);
    const PixelRect view = Camera::main(w)->viewport();
    const Vec2 s = screenOf(name);
    if (s.x < view.x || s.x > view.x + view.width || s.y < view.y || s.y > view.y + view.height) return false;
    const BoxCollider* hit = w.system<Physics>().hitTest(Camera::main(w)->screenToWorld({s.x, s.y, 0}).xy());
    const Button* b = o.tryGet<Button>();
    return hit && &hit->object() == &o && b && b->tapEnabled;
  }

  // A finger down on the object for one frame, then up.
  void tap(std::string_view name) {
    Input& input = w.system<Input>();
    input.fingerDown(0, screenOf(name));
    frames(1);
    input.fingerUp(0);
    frames(1);
  }

  LevelTrace trace;
  Engine engine;
  World& w = engine.world();
};

}  // namespace derrick::testing
