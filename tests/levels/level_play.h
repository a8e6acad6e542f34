#pragma once
// Plays a level's real scene file in strict mode, frame by frame, with taps and drags where a
// child's finger would go; for the level tests.

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/input/draggable.h"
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

  // ---- one finger that drags -------------------------------------------------------------

  // Where the finger goes for the object: its collider's centre in the scene, else its position.
  Vec3 centreOf(std::string_view name) {
    SceneObject& o = get(name);
    const BoxCollider* c = o.tryGet<BoxCollider>();
    Vec3 at = c ? o.worldTransform().apply({c->center.x, c->center.y, 0}) : o.position();
    at.z = 0;
    return at;
  }
  // It carries a drag handle that is on, and a collider a finger can reach it by.
  bool draggable(std::string_view name) {
    SceneObject* o = w.tryFind(name);
    const Draggable* d = o ? o->tryGet<Draggable>() : nullptr;
    const BoxCollider* c = o ? o->tryGet<BoxCollider>() : nullptr;
    return d && d->enabled() && c && c->enabled();
  }
  bool waitDraggable(std::string_view name, double timeout = 30) {
    return waitFor([&] { return draggable(name); }, timeout);
  }

  // The finger goes down on the object and stays; `moveBy` then takes it along.
  void press(std::string_view name) {
    finger = centreOf(name);
    w.system<Input>().fingerDown(0, pixel(finger));
    frames(1);
  }
  // Moves the finger in a straight line by `delta` scene units over `steps` frames.
  void moveBy(Vec3 delta, int steps = 30) {
    const Vec3 from = finger;
    for (int i = 1; i <= steps; ++i) {
      finger = from + delta * (static_cast<float>(i) / static_cast<float>(steps));
      w.system<Input>().fingerMove(0, pixel(finger));
      frames(1);
    }
  }
  [[nodiscard]] Vec3 fingerAt() const { return finger; }
  void lift() {
    w.system<Input>().fingerUp(0);
    frames(1);
  }
  // Picks the object up and drags it by `delta`, then lets go.
  void drag(std::string_view name, Vec3 delta) {
    press(name);
    moveBy(delta);
    lift();
  }
  // Drags the object so that PART's collider centre (the object's own by default) ends on
  // TARGET's, as a script's `drag NAME to TARGET` does; a drop may happen on the way.
  void dragOnto(std::string_view name, std::string_view target, std::string_view part = {}) {
    Vec3 d = centreOf(target) - centreOf(part.empty() ? name : part);
    d.z = 0;
    drag(name, d);
  }
  Vec2 pixel(Vec3 p) { return Camera::main(w)->worldToScreen(p).xy(); }

  LevelTrace trace;
  Engine engine;
  World& w = engine.world();

 private:
  Vec3 finger{};
};

}  // namespace derrick::testing
