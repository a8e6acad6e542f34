#pragma once
// A small scene of tests/frame/fixtures played frame by frame in strict mode, with fingers put
// down, moved and lifted at scene points through the camera, and the sounds and calls by name
// kept with their game time. Its sound objects play the clips "pop", "chime", "cheer" and "turn".

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "tests/frame/clips.h"

namespace derrick::testing {

class FixtureScene {
 public:
  static constexpr float kDt = 1.0f / 60;

  explicit FixtureScene(const std::string& file) {
    w.setStrict(true);
    w.setTraceSink(&sink_);
    w.setTraceCalls(true);
    SceneTable& table = w.system<SceneTable>();
    table.set(0, std::string(DERRICK_TEST_DIR) + "/frame/fixtures/" + file);
    table.install();
    w.loadSceneNow(0);
  }
  ~FixtureScene() { w.setTraceSink(nullptr); }
  FixtureScene(const FixtureScene&) = delete;
  FixtureScene& operator=(const FixtureScene&) = delete;

  void frame() { engine.step(kDt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Runs until the game clock reads `t`.
  void runUntil(double t) {
    while (w.clock().time + kDt / 2 < t) frame();
  }
  [[nodiscard]] double now() const { return w.clock().time; }
  SceneObject& get(std::string_view name) { return w.find(name); }

  // Each puts the finger's event in and plays one frame.
  void down(int finger, Vec3 at) {
    input().fingerDown(finger, pixel(at));
    frame();
  }
  void move(int finger, Vec3 at) {
    input().fingerMove(finger, pixel(at));
    frame();
  }
  void up(int finger) {
    input().fingerUp(finger);
    frame();
  }

  // How many times a sound object named `name` (or, with a trailing '*', any of that family) started.
  [[nodiscard]] int sounds(std::string_view name) const { return count("sound", "name", name); }
  [[nodiscard]] int calls(std::string_view method) const { return count("call", "method", method); }
  // The game time of the first call of that method by name; -1 when there was none.
  [[nodiscard]] double calledAt(std::string_view method) const {
    for (const Event& e : sink_.events)
      if (e.ev == "call" && e.fields.value("method", "") == method) return e.t;
    return -1;
  }

  Engine engine;
  World& w = engine.world();

 private:
  struct Event {
    std::string ev;
    nlohmann::json fields;
    double t = 0;
  };
  struct Sink : TraceSink {
    std::vector<Event> events;
    void write(std::uint64_t, double time, std::string_view ev, const nlohmann::json& fields) override {
      events.push_back({std::string(ev), fields, time});
    }
  };

  Input& input() { return w.system<Input>(); }
  Vec2 pixel(Vec3 at) { return Camera::main(w)->worldToScreen(at).xy(); }
  [[nodiscard]] int count(std::string_view ev, std::string_view key, std::string_view value) const {
    const bool family = !value.empty() && value.back() == '*';
    if (family) value.remove_suffix(1);
    int n = 0;
    for (const Event& e : sink_.events) {
      if (e.ev != ev || !e.fields.contains(key)) continue;
      const std::string v = e.fields[std::string(key)].get<std::string>();
      n += family ? v.starts_with(value) : v == value;
    }
    return n;
  }

  Sink sink_;
  ClipFolder clips_{w, {{"pop", 0.2f}, {"chime", 0.2f}, {"cheer", 0.2f}, {"turn", 3.0f}}};
};

}  // namespace derrick::testing
