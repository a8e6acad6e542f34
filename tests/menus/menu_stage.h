#pragma once
// What the main menu's and the rating prompt's tests add to a played scene: the back key, whether
// a button takes taps now, and trace counts by a field of any kind (a flag, a number).

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "tests/menus/played_scene.h"

namespace derrick::testing {

class MenuStage : public PlayedScene {
 public:
  using PlayedScene::PlayedScene;

  void frame() { step(); }
  // Builds the scene at index from a file of the test tree from now on.
  void useFixture(int index, const std::string& file) {
    world.system<SceneTable>().set(index, std::string(DERRICK_TEST_DIR "/") + file);
  }

  [[nodiscard]] SceneObject& object(std::string_view name) { return world.find(name); }
  [[nodiscard]] bool tapOn(std::string_view name) const {
    const SceneObject* o = world.tryFind(name);
    const Button* b = o ? o->tryGet<Button>() : nullptr;
    return b && b->tapEnabled;
  }
  void backKey(int frames = 1) {
    world.system<Input>().setBackKey(true);
    for (int i = 0; i < frames; ++i) step();
    world.system<Input>().setBackKey(false);
  }

  // Events of that kind; with a key, only those whose field has that value.
  [[nodiscard]] int countOf(std::string_view ev, std::string_view key = "",
                            const nlohmann::json& value = {}) const {
    int n = 0;
    for (const Event& e : events())
      if (e.ev == ev && (key.empty() || (e.fields.contains(key) && e.fields[std::string(key)] == value))) ++n;
    return n;
  }
};

}  // namespace derrick::testing
