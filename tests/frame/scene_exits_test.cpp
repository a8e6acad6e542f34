// Never a vanishing window: a scene that the game asks for and cannot build ends the program, so
// every way out of every scene must lead to a scene that is built. The walk presses every "next",
// "replay" and "home" binding of every built scene file, as a finger would, and also calls the
// timed exits of the menu and the choice; each must ask for the scene of the table, and that
// scene must be built.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/scene_file.h"
#include "platform/ui/button.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;
using S = SceneIndex;

namespace {

struct Exit {
  SceneIndex from;
  const char* method;
  SceneIndex to;
};

// Every way out of a scene: the scene table's last column.
const Exit kExits[] = {
    {S::mainMenu, "loadLevel", S::select},
    {S::select, "loadLandLevel", S::holes},
    {S::select, "loadSeaLevel", S::voyage},
    {S::holes, "next", S::site},
    {S::site, "next", S::parts},
    {S::parts, "next", S::pump},
    {S::pump, "next", S::well},
    {S::well, "next", S::traffic},
    {S::traffic, "next", S::valves},
    {S::traffic, "tapReplay", S::traffic},
    {S::valves, "next", S::tanker},
    {S::tanker, "next", S::delivery},
    {S::delivery, "next", S::final},
    {S::voyage, "next", S::survey},
    {S::voyage, "tapReplay", S::voyage},
    {S::survey, "next", S::drillship},
    {S::drillship, "next", S::repair},
    {S::repair, "next", S::tank},
    {S::tank, "next", S::traffic},
    {S::final, "home", S::mainMenu},
    {S::final, "replay", S::select},
};

const std::set<std::string> kLeaving{"next", "tapReplay", "replay", "home"};

std::string label(int index) { return "scene " + std::to_string(index); }

// Whether the game itself could build the scene: the table as it ships, not the tests' stand-ins.
bool builtInTheGame(int index) {
  World w;
  return w.system<SceneTable>().built(index);
}

struct Binding {
  std::string button, method;
};

// The buttons of a scene whose press or release leaves it.
std::vector<Binding> leavingBindings(SceneIndex scene) {
  ScenePlay p(scene);
  std::vector<Binding> out;
  p.world.forEachObject([&](SceneObject& o) {
    if (const Button* b = o.tryGet<Button>())
      for (const std::string& m : {b->press, b->release})
        if (kLeaving.count(m)) out.push_back({o.name(), m});
  });
  return out;
}

// Performs the binding in a fresh play of the scene: the scene asked for, if any.
std::optional<int> press(SceneIndex scene, const Binding& binding) {
  ScenePlay p(scene);
  SceneObject& button = p.get(binding.button);
  const Button& b = button.get<Button>();
  SceneObject* receiver = b.target.empty() ? &button : p.world.resolve(b.target);
  if (!receiver) return std::nullopt;
  p.world.send(*receiver, binding.method);
  return p.world.pendingScene();
}

}  // namespace

TEST(SceneExits, EveryNextReplayAndHomeButtonOfEveryBuiltSceneLoadsTheTablesSceneAndItIsBuilt) {
  int walked = 0;
  std::set<std::pair<int, std::string>> found;
  for (int from = buildIndex(S::mainMenu); from <= buildIndex(S::final); ++from) {
    const auto scene = static_cast<SceneIndex>(from);
    if (!builtInTheGame(from)) continue;  // its way in fails below, where a built scene leads to it
    for (const Binding& binding : leavingBindings(scene)) {
      SCOPED_TRACE(label(from) + ": the button '" + binding.button + "' (" + binding.method + ")");
      const Exit* exit = nullptr;
      for (const Exit& e : kExits)
        if (e.from == scene && binding.method == e.method) exit = &e;
      if (!exit) {
        ADD_FAILURE() << "no way out of this scene is called " << binding.method;
        continue;
      }
      ++walked;
      found.insert({from, binding.method});
      const std::optional<int> asked = press(scene, binding);
      ASSERT_TRUE(asked.has_value()) << "the press asked for no scene";
      EXPECT_EQ(*asked, buildIndex(exit->to)) << "it leads to the wrong scene";
      EXPECT_TRUE(builtInTheGame(*asked))
          << label(*asked) << " is not built yet: a child who taps here sees the window vanish";
    }
  }
  // Every button way out of a built scene is there to be pressed.
  for (const Exit& e : kExits) {
    const bool timed = e.from == S::mainMenu || e.from == S::select;
    if (!timed && builtInTheGame(buildIndex(e.from))) {
      EXPECT_TRUE(found.count({buildIndex(e.from), e.method}))
          << label(buildIndex(e.from)) << " has no button bound to " << e.method;
    }
  }
  EXPECT_GE(walked, 18) << "every level's next, the two replays, home and replay: a scene that is "
                           "not built yet has none to walk";
}

TEST(SceneExits, TheMenusTimedWaysOnLoadBuiltScenes) {
  for (const Exit& e : kExits) {
    if (e.from != S::mainMenu && e.from != S::select) continue;
    SCOPED_TRACE(label(buildIndex(e.from)) + ": " + e.method);
    ScenePlay p(e.from);
    SceneObject* controller = nullptr;
    p.world.forEachObject([&](SceneObject& o) {
      if (!controller && p.world.send(o, e.method)) controller = &o;
    });
    ASSERT_NE(controller, nullptr) << "nothing in the scene answers " << e.method;
    ASSERT_TRUE(p.world.pendingScene().has_value());
    EXPECT_EQ(*p.world.pendingScene(), buildIndex(e.to));
    EXPECT_TRUE(builtInTheGame(buildIndex(e.to))) << label(buildIndex(e.to)) << " is not built yet";
  }
}
