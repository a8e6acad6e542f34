#pragma once
// The well site (scene 3) played from its scene file with one finger, frame by frame, and the
// way a child reaches each phase: short holds with releases in between.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "frame/button_state.h"
#include "frame/game_manager.h"
#include "levels/land/site/s2.h"
#include "platform/audio/audio_source.h"
#include "platform/input/draggable.h"
#include "platform/render/particles.h"
#include "platform/ui/sprite.h"
#include "tests/levels/level_play.h"

namespace derrick::testing {

struct SitePlay : LevelPlay {
  static constexpr int kSite = 3;
  GameManager& gm = GameManager::Instance();

  SitePlay() : LevelPlay(kSite) {}

  float alpha(std::string_view name) { return get(name).get<Sprite>().color.a; }
  bool playing(std::string_view sound) { return get(sound).get<AudioSource>().isPlaying(); }
  float x(std::string_view name) { return get(name).position().x; }
  // Angles read back in [0, 360), as signed ones.
  float angle(std::string_view name) {
    const float z = get(name).eulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
  int sounds(std::string_view name) {
    return trace.count(R"(sound {"name":")" + std::string(name) + R"("})");
  }
  int logs(std::string_view text) { return trace.count(R"(log {"text":")" + std::string(text) + R"("})"); }

  // ---- one finger -------------------------------------------------------------------------------
  Vec2 finger{};
  void press(std::string_view name) {
    finger = screenOf(name);
    w.system<Input>().fingerDown(0, finger);
    frames(1);
  }
  void lift() {
    w.system<Input>().fingerUp(0);
    frames(1);
  }
  void hold(std::string_view name, double seconds) {
    press(name);
    run(seconds);
    lift();
  }
  // Down on the object, then in straight steps until its collider's centre lies `by` further
  // (scene units), or until `stop` holds; the finger then lifts.
  template <class F>
  void dragBy(std::string_view name, Vec2 by, F stop, int steps = 30) {
    press(name);
    const Camera& camera = *Camera::main(w);
    const Vec3 from = camera.screenToWorld({finger.x, finger.y, 0});
    for (int i = 1; i <= steps && !stop(); ++i) {
      const Vec3 at = from + Vec3{by.x, by.y, 0} * (static_cast<float>(i) / steps);
      w.system<Input>().fingerMove(0, camera.worldToScreen(at).xy());
      frames(1);
    }
    lift();
  }
  void dragBy(std::string_view name, Vec2 by) {
    dragBy(name, by, [] { return false; });
  }
  bool waitReachable(std::string_view name, double timeout = 60) {
    return waitFor([&] { return reachable(name); }, timeout);
  }
  bool draggable(std::string_view name) {
    const SceneObject& o = get(name);
    const Draggable* d = o.tryGet<Draggable>();
    const BoxCollider* c = o.tryGet<BoxCollider>();
    return d && d->enabled() && c && c->enabled();
  }

  // ---- the phases, as a child plays them ---------------------------------------------------------
  // The drilling truck driven to the spot in two holds (3 s of its 3 s drive).
  void driveOn() {
    ASSERT_TRUE(waitReachable("RightBtn"));
    hold("RightBtn", 1.6);
    run(0.4);
    hold("RightBtn", 1.5);
  }
  void lowerBoom() {
    ASSERT_TRUE(waitReachable("DownBtn"));
    hold("DownBtn", 1.1);
    run(0.3);
    hold("DownBtn", 1);
  }
  void drill() {
    ASSERT_TRUE(waitReachable("Btn"));
    hold("Btn", 2.1);
    run(0.5);
    hold("Btn", 2);
  }
  // Up to the digger standing at its start, its arrows on.
  void toDigger() {
    driveOn();
    lowerBoom();
    drill();
    ASSERT_TRUE(waitFor([&] { return !gm.cranesCheck && reachable("RightBtn"); }));
  }
  // A dig of 5 s held in all, in two holds; the camera then comes back up.
  void dig() {
    ASSERT_TRUE(waitReachable("DownBtn"));
    hold("DownBtn", 2.6);
    run(0.5);
    hold("DownBtn", 2.5);
  }
  // Up to the cement truck standing by the hole, the red button on.
  void toCement() {
    toDigger();
    driveOn();
    dig();
    ASSERT_TRUE(waitReachable("Btn"));
  }
  // Up to the first pipe's handle.
  void toPipes() {
    toCement();
    tap("Btn");
    dig();
    ASSERT_TRUE(waitFor([&] { return draggable("pipe1"); }));
  }
  // Drags the pipe towards the hole until it is taken.
  void layPipe(std::string_view pipe) {
    const Vec3 to = get("pipeCol").position() - get(pipe).position();
    dragBy(pipe, {to.x, to.y}, [&] { return get(pipe).parent() == &get("pipes"); });
  }
};

}  // namespace derrick::testing
