#pragma once
// The first land level loaded from its scene file and played on the scene-play harness, frame by
// frame, as a child plays it. Helpers reach each phase the way a child does.

#include <string>

#include <gtest/gtest.h>

#include "frame/game_manager.h"
#include "levels/land/holes/s1.h"
#include "platform/render/camera.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

namespace derrick::testing {

inline constexpr float kSpotX[] = {-8.17f, -5.72f, -3.27f, -0.82f, 1.63f, 4.08f};

struct Land1 : ::testing::Test, ScenePlay {
  GameManager& gm = GameManager::Instance();

  Land1() : ScenePlay(SceneIndex::holes, true) {}

  s1& level() { return get("s1").get<s1>(); }
  float alpha(const std::string& name) { return get(name).get<Sprite>().color.a; }
  int order(const std::string& name) { return get(name).get<Sprite>().sortingOrder; }
  Camera& camera() { return get("Main Camera").get<Camera>(); }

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
};

}  // namespace derrick::testing
