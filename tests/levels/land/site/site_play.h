#pragma once
// The well site (scene 3) on the scene-play harness, and the way a child reaches each of its
// phases: short holds with releases in between.

#include <string_view>

#include <gtest/gtest.h>

#include "frame/button_state.h"
#include "frame/game_manager.h"
#include "levels/land/site/s2.h"
#include "platform/audio/audio_source.h"
#include "platform/render/particles.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

namespace derrick::testing {

struct SitePlay : ScenePlay {
  GameManager& gm = GameManager::Instance();

  SitePlay() : ScenePlay(SceneIndex::site) {}

  float alpha(std::string_view name) { return get(name).get<Sprite>().color.a; }
  bool playing(std::string_view sound) { return get(sound).get<AudioSource>().isPlaying(); }
  bool streaming(std::string_view effect) { return get(effect).get<ParticleEmitter>().isPlaying(); }
  float x(std::string_view name) { return get(name).position().x; }
  float angle(std::string_view name) { return signedAngle(get(name).eulerAngles().z); }
  int logs(std::string_view text) { return countOf("log", "text", text); }
  bool waitTappable(std::string_view name, double timeout = 60) {
    return waitFor([&] { return tappable(name); }, timeout);
  }
  // Down on the object, moved by `by` in straight steps until `stop` holds, lifted.
  void dragBy(std::string_view name, Vec3 by, const std::function<bool()>& stop = {}) {
    press(name);
    moveBy(by, 30, stop);
    lift();
  }

  // ---- the phases, as a child plays them ---------------------------------------------------------
  // The machine driven on to its spot in two holds (its 3 s drive).
  void driveOn() {
    ASSERT_TRUE(waitTappable("RightBtn"));
    hold("RightBtn", 1.6);
    run(0.4);
    hold("RightBtn", 1.5);
  }
  void lowerBoom() {
    ASSERT_TRUE(waitTappable("DownBtn"));
    hold("DownBtn", 1.1);
    run(0.3);
    hold("DownBtn", 1);
  }
  void drill() {
    ASSERT_TRUE(waitTappable("Btn"));
    hold("Btn", 2.1);
    run(0.5);
    hold("Btn", 2);
  }
  // Up to the digger standing at its start, its arrows on.
  void toDigger() {
    driveOn();
    lowerBoom();
    drill();
    ASSERT_TRUE(waitFor([&] { return !gm.cranesCheck && tappable("RightBtn"); }));
  }
  // A dig of 5 s held in all, in two holds.
  void dig() {
    ASSERT_TRUE(waitTappable("DownBtn"));
    hold("DownBtn", 2.6);
    run(0.5);
    hold("DownBtn", 2.5);
  }
  // Up to the cement truck standing by the hole, the red button on.
  void toCement() {
    toDigger();
    driveOn();
    dig();
    ASSERT_TRUE(waitTappable("Btn"));
  }
  // Up to the first pipe's handle.
  void toPipes() {
    toCement();
    tap("Btn");
    dig();
    ASSERT_TRUE(waitDraggable("pipe1", 30));
  }
  // Drags the pipe towards the hole until it is taken.
  void layPipe(std::string_view pipe) {
    Vec3 to = get("pipeCol").position() - get(pipe).position();
    to.z = 0;
    dragBy(pipe, to, [&] { return get(pipe).parent() == &get("pipes"); });
  }
};

}  // namespace derrick::testing
