#pragma once
// A scene of the game's table built from its real scene file and played frame by frame, strict,
// with touches through the camera and a record of what the trace would show. Scenes that are
// not built yet are stood in for by an empty scene, so a load of them can be performed.

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/engine.h"
#include "platform/core/scene_file.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace derrick::testing {

class PlayedScene {
 public:
  struct Event {
    std::string ev;
    nlohmann::json fields;
    double t = 0;
  };

  explicit PlayedScene(int index) : world(engine.world()) {
    world.setStrict(true);
    world.setTraceSink(&sink_);
    world.onCall = [this](const SceneObject&, std::string_view method) {
      calls.emplace_back(std::string(method), world.clock().time);
    };
    SceneTable& table = world.system<SceneTable>();
    for (int i : table.indices()) {
      try {
        (void)table.definition(i);
      } catch (const SceneFileError& e) {
        if (std::string_view(e.what()).find("is not built yet") == std::string_view::npos) throw;
        table.set(i, DERRICK_TEST_DIR "/menus/stand_in_scene.json", "stand-in");
      }
    }
    table.install();
    world.loadSceneNow(index);
  }
  PlayedScene(const PlayedScene&) = delete;
  PlayedScene& operator=(const PlayedScene&) = delete;
  ~PlayedScene() {
    world.onCall = nullptr;
    world.setTraceSink(nullptr);
  }

  // Loads a scene now; calls by name are counted afresh from here.
  void load(int index) {
    calls.clear();
    world.loadSceneNow(index);
  }
  void step(float dt = kDt) { engine.step(dt); }
  void run(double seconds, float dt = kDt) {
    for (long i = 0, n = std::lround(seconds / dt); i < n; ++i) step(dt);
  }
  // Frames until the method has been called by name (at most `limit` seconds); false if it never was.
  bool runUntilCalled(std::string_view method, double limit = 30) {
    for (long i = 0, n = std::lround(limit / kDt); i < n; ++i) {
      if (called(method)) return true;
      step();
    }
    return called(method);
  }

  // A finger down on the centre of the object's collider for one frame, then up.
  void tap(std::string_view name) {
    SceneObject& o = world.find(name);
    const BoxCollider& c = o.get<BoxCollider>();
    Vec3 at = Camera::main(world)->worldToScreen(o.worldTransform().apply({c.center.x, c.center.y, 0}));
    Input& input = world.system<Input>();
    input.fingerDown(0, {at.x, at.y});
    step();
    input.fingerUp(0);
    step();
  }

  [[nodiscard]] bool called(std::string_view method) const { return calledAt(method) >= 0; }
  // The game time of the first call of the method by name; -1 if there was none.
  [[nodiscard]] double calledAt(std::string_view method) const {
    for (const auto& [name, t] : calls)
      if (name == method) return t;
    return -1;
  }
  // Events of that kind whose field `key` is `value`.
  [[nodiscard]] int count(std::string_view ev, std::string_view key, std::string_view value) const {
    int n = 0;
    for (const Event& e : sink_.events)
      if (e.ev == ev && e.fields.contains(key) && e.fields[std::string(key)] == value) ++n;
    return n;
  }
  [[nodiscard]] const std::vector<Event>& events() const { return sink_.events; }

  static constexpr float kDt = 1.0f / 60;
  Engine engine;
  World& world;
  std::vector<std::pair<std::string, double>> calls;

 private:
  struct Sink : TraceSink {
    std::vector<Event> events;
    void write(std::uint64_t, double time, std::string_view ev, const nlohmann::json& fields) override {
      events.push_back({std::string(ev), fields, time});
    }
  } sink_;
};

}  // namespace derrick::testing
