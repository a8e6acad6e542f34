#pragma once
// The one scene-play harness of the tests.
//
//   ScenePlay p(SceneIndex::traffic);       // the real scene file, strict, as the game builds it
//   p.runUntil(6.2);                        // game seconds since the first load
//   p.tap("DownBtn");                       // the script player's own finger (platform/app/finger.h)
//   EXPECT_TRUE(p.tappable("replay"));      // what `waitfor tappable` means, and nothing else
//   EXPECT_EQ(p.countOf("sound", "name", "endtask"), 1);
//
// It also plays a fixture scene file of the test tree (ScenePlay::Fixture), or a bare stage of
// objects made by hand with only a camera (ScenePlay::Bare). Scenes of the table that are not
// built yet are stood in for by an empty scene, so a level's `next` can be performed. The game state and
// every class-level value (frame/class_values.h) are put back after each test, whatever it changed
// (scene_play.cpp).
//
// Index
//   step, run ........... whole frames in the engine's order, on any world
//   signedAngle ......... angles read back in [0, 360) as signed ones
//   PlayTrace ........... the trace as the tests read it
//   ScenePlay ........... a scene of the game played frame by frame, with a finger

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "frame/scene_index.h"
#include "platform/app/engine.h"
#include "platform/app/finger.h"
#include "platform/core/scene_file.h"
#include "platform/input/draggable.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "tests/frame/clips.h"

namespace derrick::testing {

// ---- frames on any world --------------------------------------------------------------------

inline void step(World& w, float dt) {
  stepUntilFrameEnd(w, dt);
  w.endFrame();
}

inline void run(World& w, double seconds, float dt) {
  for (long i = 0, n = std::lround(seconds / dt); i < n; ++i) step(w, dt);
}

// An angle read back in [0, 360) as a signed one in (-180, 180].
inline float signedAngle(float deg) { return deg > 180.0f ? deg - 360.0f : deg; }

// The distance of two angles on the circle.
inline float angleGap(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

// ---- the trace ------------------------------------------------------------------------------

class PlayTrace : public TraceSink {
 public:
  struct Event {
    std::string ev;
    nlohmann::json fields;
    double t = 0;
  };

  void write(std::uint64_t, double time, std::string_view ev, const nlohmann::json& fields) override {
    events.push_back({std::string(ev), fields, time});
  }
  // Events that read "ev {fields}", the fields as JSON in key order: R"(host {"ok":true,"op":"ShowWin"})".
  [[nodiscard]] int count(std::string_view line) const {
    int n = 0;
    for (const Event& e : events) n += e.ev + " " + e.fields.dump() == line;
    return n;
  }
  // Events of that kind; with a key, only those whose field has that value (a text, number, flag).
  [[nodiscard]] int countOf(std::string_view ev, std::string_view key = "",
                            const nlohmann::json& value = {}) const {
    int n = 0;
    for (const Event& e : events)
      n += e.ev == ev && (key.empty() || (e.fields.contains(key) && e.fields[std::string(key)] == value));
    return n;
  }

  std::vector<Event> events;
};

// ---- the harness ----------------------------------------------------------------------------

class ScenePlay {
 public:
  static constexpr float kDt = 1.0f / 60;

  // Builds the scene now; with traceCalls the trace also shows every call by name.
  explicit ScenePlay(int scene, bool traceCalls = false);
  explicit ScenePlay(SceneIndex scene, bool traceCalls = false) : ScenePlay(buildIndex(scene), traceCalls) {}
  // A scene file of the test tree ("frame/fixtures/pipes.json"), built as scene 0, with tiny
  // clips of the given names and lengths for its sound objects.
  struct Fixture {
    std::string file;
    std::vector<std::pair<std::string, float>> clips{};
  };
  explicit ScenePlay(const Fixture& fixture, bool traceCalls = true);
  // No scene file: a "Main Camera" at (0, 0, -10), and the objects the test makes.
  struct Bare {};
  explicit ScenePlay(Bare, bool traceCalls = false);
  ScenePlay(const ScenePlay&) = delete;
  ScenePlay& operator=(const ScenePlay&) = delete;
  virtual ~ScenePlay();

  // ---- scenes and frames ----------------------------------------------------------------------
  // Loads a scene now, as the game would; calls by name are counted afresh from here.
  void load(int scene);
  void load(SceneIndex scene) { load(buildIndex(scene)); }
  // Builds the scene at index from a file of the test tree from now on.
  void useFixture(int index, const std::string& file);
  void step(float dt = kDt) { engine.step(dt); }
  void frame() { step(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  void run(double seconds, float dt = kDt) {
    for (long i = 0, n = std::lround(seconds / dt); i < n; ++i) step(dt);
  }
  // Frames until the game clock reads `time` (seconds since the first load).
  void runUntil(double time) {
    while (world.clock().time + kDt / 2 < time) step();
  }
  // Frames until the condition holds; fails the test (and returns false) after the timeout.
  bool until(const std::function<bool()>& met, double timeout = 30, std::string_view what = "the condition");
  // The same without failing, checked before each frame, as a script's waitfor (and its timeout).
  bool waitFor(const std::function<bool()>& holds, double timeout = 120);
  [[nodiscard]] double now() const { return world.clock().time; }
  // Frames until the method has been called by name (at most `limit` seconds); false if it never was.
  bool runUntilCalled(std::string_view method, double limit = 30);

  // ---- objects --------------------------------------------------------------------------------
  // Loud: a missing object fails the test with the scene file and the name.
  SceneObject& get(std::string_view name) { return world.find(name); }
  [[nodiscard]] SceneObject* tryFind(std::string_view name) const { return world.tryFind(name); }

  // ---- what a finger reaches ------------------------------------------------------------------
  // Active, tap handling on, collider on, its centre inside the visible picture, and a finger
  // there lands on it: exactly what `waitfor tappable` waits for. False when there is no such object.
  [[nodiscard]] bool tappable(std::string_view name) const;
  // Only the button's tap handling, however hidden or covered the button is.
  [[nodiscard]] bool tapOn(std::string_view name) const;
  [[nodiscard]] bool draggable(std::string_view name) const;
  bool waitDraggable(std::string_view name, double timeout = 30);
  // Where a finger touches the object: its collider's centre (or position), in the scene and on screen.
  [[nodiscard]] Vec3 centreOf(std::string_view name) { return finger.centre(get(name)); }
  [[nodiscard]] Vec2 screenOf(std::string_view name) { return finger.toScreen(centreOf(name)); }

  // ---- gestures, frame by frame, as the script player makes them ------------------------------
  // A tap puts the finger down whether or not the object would take it, as a child's might.
  void tap(std::string_view name);
  void hold(std::string_view name, double seconds);
  // One finger, step by step: down on an object, moved in straight lines, lifted.
  void press(std::string_view name);
  // Moves the finger that is down; it stops early (and stays down) once `until` holds.
  void moveBy(Vec3 delta, int steps = 30, const std::function<bool()>& until = {});
  void lift();
  [[nodiscard]] Vec3 fingerAt() const { return fingerAt_; }
  // Down on the object, moved by delta in `steps` frames, lifted.
  void drag(std::string_view name, Vec3 delta, int steps = 30);
  // Drags so that PART's collider centre (the object's own by default) ends on TARGET's.
  void dragOnto(std::string_view name, std::string_view target, std::string_view part = "");
  // The same, lifting as soon as `taken` holds; returns whether it did.
  bool dragOntoUntil(std::string_view name, std::string_view target, const std::function<bool()>& taken,
                     std::string_view part = "");
  void backKey(int frames = 1);
  // Any finger, at scene points: each puts the finger's event in and plays one frame.
  void down(int id, Vec3 at);
  void move(int id, Vec3 at);
  void up(int id);

  // ---- what happened --------------------------------------------------------------------------
  [[nodiscard]] int countOf(std::string_view ev, std::string_view key = "",
                            const nlohmann::json& value = {}) const {
    return trace.countOf(ev, key, value);
  }
  [[nodiscard]] const std::vector<PlayTrace::Event>& events() const { return trace.events; }
  // How often a sound object of that name started ("random*": any of the family).
  [[nodiscard]] int sounds(std::string_view name) const;
  // How often a method was called by name (the trace shows calls when traceCalls is on).
  [[nodiscard]] int callsOf(std::string_view method) const { return countOf("call", "method", method); }
  [[nodiscard]] bool called(std::string_view method) const { return calledAt(method) >= 0; }
  // The game time of the first call of the method by name since the last load; -1 if there was none.
  [[nodiscard]] double calledAt(std::string_view method) const;

  Engine engine;
  World& world = engine.world();
  PlayTrace trace;
  Finger finger{world};
  std::vector<std::pair<std::string, double>> calls;

 private:
  void begin(bool traceCalls);
  std::unique_ptr<ClipFolder> clips_;
  Vec3 onto(std::string_view name, std::string_view target, std::string_view part);
  Vec3 fingerAt_{};
};

}  // namespace derrick::testing
