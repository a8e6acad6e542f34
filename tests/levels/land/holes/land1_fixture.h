#pragma once
// The first land level loaded from its scene file and played with a finger, frame by frame, as
// the app plays it. Helpers reach each phase the way a child does.

#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "frame/game_manager.h"
#include "levels/land/holes/s1.h"
#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/input/draggable.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace derrick::testing {

inline constexpr float kLand1Dt = 1.0f / 60;
inline constexpr float kSpotX[] = {-8.17f, -5.72f, -3.27f, -0.82f, 1.63f, 4.08f};

// Keeps the trace's events as "ev text" lines: "log end diging", "host ShowWin", "call nailDown".
struct TraceLines : TraceSink {
  std::vector<std::string> lines;
  void write(std::uint64_t, double, std::string_view ev, const nlohmann::json& fields) override {
    std::string line(ev);
    for (const char* key : {"text", "op", "method", "name", "index"})
      if (fields.contains(key))
        line += " " + (fields[key].is_string() ? fields[key].get<std::string>() : fields[key].dump());
    lines.push_back(line);
  }
  [[nodiscard]] int count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

struct Land1 : ::testing::Test {
  Engine engine;
  World& w = engine.world();
  GameManager& gm = GameManager::Instance();
  TraceLines trace;

  Land1() {
    w.setStrict(true);
    w.setTraceSink(&trace);
    w.setTraceCalls(true);
    w.system<SceneTable>().install();
    w.loadSceneNow(2);
  }
  ~Land1() override { w.setTraceSink(nullptr); }

  SceneObject& at(const std::string& name) { return w.find(name); }
  s1& level() { return at("s1").get<s1>(); }
  float alpha(const std::string& name) { return at(name).get<Sprite>().color.a; }
  int order(const std::string& name) { return at(name).get<Sprite>().sortingOrder; }
  Camera& camera() { return at("Main Camera").get<Camera>(); }

  void frame() { engine.step(kLand1Dt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(double s) { frames(static_cast<int>(s / kLand1Dt + 0.5)); }
  // Frames until the condition holds; fails the test (and returns false) after the timeout.
  bool until(const std::function<bool()>& met, double timeout = 30, const char* what = "the condition") {
    for (int i = static_cast<int>(timeout / kLand1Dt); i > 0; --i) {
      if (met()) return true;
      frame();
    }
    ADD_FAILURE() << "not met within " << timeout << " s: " << what;
    return false;
  }

  bool draggable(const std::string& name) {
    SceneObject* o = w.tryFind(name);
    if (!o) return false;
    const Draggable* d = o->tryGet<Draggable>();
    const BoxCollider* c = o->tryGet<BoxCollider>();
    return d && d->enabled() && c && c->enabled();
  }
  bool waitDraggable(const std::string& name, double timeout = 30) {
    return until([&] { return draggable(name); }, timeout, name.c_str());
  }

  static Vec3 centreOf(SceneObject& o) {
    if (const BoxCollider* c = o.tryGet<BoxCollider>())
      return o.worldTransform().apply({c->center.x, c->center.y, 0});
    return o.position();
  }
  Vec2 pixel(Vec3 p) { return camera().worldToScreen(p).xy(); }

  // One finger: down on an object's collider, moved in straight lines, lifted.
  Vec3 finger{};
  void press(const std::string& name) {
    finger = centreOf(at(name));
    w.system<Input>().fingerDown(0, pixel(finger));
    frame();
  }
  void moveBy(Vec3 delta, int steps = 30) {
    const Vec3 from = finger;
    for (int i = 1; i <= steps; ++i) {
      finger = from + delta * (static_cast<float>(i) / steps);
      w.system<Input>().fingerMove(0, pixel(finger));
      frame();
    }
  }
  void lift() {
    w.system<Input>().fingerUp(0);
    frame();
  }
  void drag(const std::string& name, Vec3 delta, int steps = 30) {
    press(name);
    moveBy(delta, steps);
    lift();
  }
  // Moves the finger towards the point where PART's collider centre lies on TARGET's, stopping
  // at the first frame in which `taken` holds (a contact is made while the finger is down); lifts.
  bool dragOntoUntil(const std::string& name, const std::string& target, const std::function<bool()>& taken,
                     const std::string& part = "") {
    press(name);
    Vec3 d = centreOf(at(target)) - centreOf(at(part.empty() ? name : part));
    d.z = 0;
    const Vec3 from = finger;
    for (int i = 1; i <= 30 && !taken(); ++i) {
      finger = from + d * (static_cast<float>(i) / 30);
      w.system<Input>().fingerMove(0, pixel(finger));
      frame();
    }
    const bool met = taken();
    lift();
    return met;
  }
  // Drags so that PART's collider centre ends on TARGET's.
  void dragOnto(const std::string& name, const std::string& target, const std::string& part = "") {
    Vec3 d = centreOf(at(target)) - centreOf(at(part.empty() ? name : part));
    d.z = 0;
    drag(name, d);
  }

  // ---- the phases, played as a child would -------------------------------------------------------
  void drillHole(int n) {
    ASSERT_TRUE(waitDraggable("drill"));
    dragOnto("drill", "col" + std::to_string(n), "col");
  }
  void drillAll() {
    for (int n = 1; n <= 6; ++n) drillHole(n);
  }
  void nailOne(int n) {
    const std::string nail = "nail" + std::to_string(n);
    ASSERT_TRUE(waitDraggable(nail));
    dragOnto(nail, "col" + std::to_string(n));
    ASSERT_TRUE(waitDraggable("hammerPick"));
    dragOnto("hammerPick", "nailcol" + std::to_string(n));
  }
  void nailAll() {
    for (int n = 1; n <= 6; ++n) nailOne(n);
  }
  void placeWire(int n) {
    const std::string wire = "wire" + std::to_string(n);
    ASSERT_TRUE(waitDraggable(wire));
    dragOnto(wire, wire + "a");
  }
  void wireAll() {
    for (int n : {1, 2, 3, 4, 5, 6}) placeWire(n);
  }
  bool tappable(const std::string& name) {
    SceneObject* o = w.tryFind(name);
    if (!o) return false;
    const Button* b = o->tryGet<Button>();
    const BoxCollider* c = o->tryGet<BoxCollider>();
    return b && b->tapEnabled && c && c->enabled();
  }
  void tap(const std::string& name) {
    Input& input = w.system<Input>();
    input.fingerDown(0, pixel(centreOf(at(name))));
    frame();
    input.fingerUp(0);
    frame();
  }
};

}  // namespace derrick::testing
