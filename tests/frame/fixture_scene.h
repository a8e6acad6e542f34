#pragma once
// A small scene of tests/frame/fixtures on the scene-play harness (strict, calls traced), whose
// sound objects play the clips "pop", "chime", "cheer" and "turn".

#include <string>

#include "tests/scene_play.h"

namespace derrick::testing {

struct FixtureScene : ScenePlay {
  explicit FixtureScene(const std::string& file)
      : ScenePlay(Fixture{"frame/fixtures/" + file,
                          {{"pop", 0.2f}, {"chime", 0.2f}, {"cheer", 0.2f}, {"turn", 3.0f}}}) {}
};

}  // namespace derrick::testing
