#pragma once
// The well level (scene 6) on its own scene file, played as a child plays it, one step of the
// level at a time: the two held strokes, the panel, the pump's start, the tanker and the end.
// Each step waits for what it needs first, so a test can stop anywhere and look.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "levels/land/well/s5.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

namespace derrick::testing {

class WellPlay : public ScenePlay {
 public:
  WellPlay() : ScenePlay(SceneIndex::well, true) {}

  s5& level() { return get("s5").get<s5>(); }
  float alpha(std::string_view name) { return get(name).get<Sprite>().color.a; }
  bool sounding(std::string_view sound) { return get(sound).get<AudioSource>().isPlaying(); }
  bool effect(std::string_view particles) { return get(particles).get<ParticleEmitter>().isPlaying(); }
  float cameraSize() { return Camera::main(world)->size; }
  int logs(std::string_view text) const { return countOf("log", "text", text); }
  bool wait(std::string_view what, const std::function<bool()>& met, double timeout = 30) {
    return until(met, timeout, what);
  }
  bool waitTappable(const std::string& name) {
    return wait(name + " tappable", [&] { return tappable(name); });
  }

  // The digger has arrived and the down arrow works.
  void arrive() { waitTappable("DownBtn"); }
  // A stroke held from its press to its end, then the finger lifted.
  void stroke(std::string_view arrow, std::string_view end) {
    press(arrow);
    wait(
        end, [&] { return called(end); }, 10);
    lift();
  }
  void digBoth() {
    arrive();
    stroke("DownBtn", "DownBtnCheck");
    waitTappable("LeftBtn");
    stroke("LeftBtn", "LeftBtnCheck");
  }
  void workPanel() {
    for (int n = 1; n <= 10; ++n) {
      const std::string button = "btn" + std::to_string(n);
      waitTappable(button);
      tap(button);
    }
  }
  void startPump() {
    waitTappable("on");
    tap("on");
  }
  void fillTanker() {
    waitTappable("valve");
    tap("valve");
  }
  // From the start to the end of the level: the rating decision has been made.
  void playToTheEnd() {
    digBoth();
    workPanel();
    startPump();
    fillTanker();
    wait(
        "scene out", [&] { return logs("scene out") == 1; }, 40);
  }
};

}  // namespace derrick::testing
