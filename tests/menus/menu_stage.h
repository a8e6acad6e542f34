#pragma once
// A stage for the menu scenes' tests: the engine in the app's frame order, the game's scene table,
// a trace kept in memory, and touches and the back key as a child gives them.

#include <filesystem>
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
#include "platform/ui/button.h"

namespace derrick::testing {

struct TraceEvent {
  std::string ev;
  nlohmann::json fields;
};

struct MemoryTrace : TraceSink {
  std::vector<TraceEvent> events;
  void write(std::uint64_t, double, std::string_view ev, const nlohmann::json& fields) override {
    events.push_back({std::string(ev), fields});
  }
  // Events of that kind whose field has that value (any value when field is empty).
  [[nodiscard]] int count(std::string_view ev, std::string_view field = "",
                          const nlohmann::json& value = {}) const {
    int n = 0;
    for (const TraceEvent& e : events)
      if (e.ev == ev &&
          (field.empty() || (e.fields.contains(field) && e.fields[std::string(field)] == value)))
        ++n;
    return n;
  }
};

class MenuStage {
 public:
  static constexpr float kDt = 1.0f / 60;

  MenuStage() {
    world.setStrict(true);
    world.setTraceSink(&trace);
    world.system<SceneTable>().install();
  }

  // Builds a scene from a file of the test tree in place of the table's entry.
  void useFixture(int index, const std::string& file) {
    world.system<SceneTable>().set(index, std::filesystem::path(DERRICK_TEST_DIR) / file);
  }
  void load(int index) { world.loadSceneNow(index); }

  void run(double seconds) {
    for (long i = 0, n = std::lround(seconds / kDt); i < n; ++i) engine.step(kDt);
  }
  void frame() { engine.step(kDt); }

  SceneObject& object(std::string_view name) {
    SceneObject* o = world.tryFind(name);
    if (!o) throw std::runtime_error("no active object '" + std::string(name) + "'");
    return *o;
  }
  [[nodiscard]] bool tapOn(std::string_view name) {
    SceneObject* o = world.tryFind(name);
    const Button* b = o ? o->tryGet<Button>() : nullptr;
    return b && b->tapEnabled;
  }

  // A finger down on the centre of the object's collider, lifted a frame later: what the hit test
  // finds there gets the touch, as on a screen.
  void tap(std::string_view name) {
    SceneObject& o = object(name);
    const BoxCollider& c = o.get<BoxCollider>();
    Vec3 at = Camera::main(world)->worldToScreen(o.worldTransform().apply({c.center.x, c.center.y, 0}));
    world.system<Input>().fingerDown(0, {at.x, at.y});
    frame();
    world.system<Input>().fingerUp(0);
    frame();
  }
  void backKey(int frames = 1) {
    world.system<Input>().setBackKey(true);
    for (int i = 0; i < frames; ++i) frame();
    world.system<Input>().setBackKey(false);
  }

  Engine engine;
  World& world = engine.world();
  MemoryTrace trace;
};

}  // namespace derrick::testing
