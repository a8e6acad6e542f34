/*
 * Exercises controllers inside a stepped engine, and the game state across scene loads. A
 * controller's start issues a tween whose completion is given as a method name; as the engine
 * steps, that name is looked up in the controller's own method table. One test lets the completion
 * arrive, another misspells it and expects the step that issues the tween to throw.
 */
#include "frame/controller.h"

#include <gtest/gtest.h>

#include "frame/game_manager.h"
#include "platform/app/engine.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/ui/sprite.h"

using namespace derrick;

namespace {

struct Probe : Controller {
  int begun = 0, frames = 0, arrived = 0;
  void begin() override {
    ++begun;
    // A tenth of a second is about six steps of 1/60, so the completion falls well inside the ten
    // steps the test runs.
    moveTo("box", {.x = 1.0f, .time = 0.1f, .easetype = Ease::linear, .oncomplete = "boxArrived"});
    hide("box");
  }
  void everyFrame() override { ++frames; }
  void boxArrived() { ++arrived; }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&Probe::boxArrived>("boxArrived")};
    return t;
  }
};

}  // namespace

TEST(Controller, SetsTheAspectAtStartKeepsLandscapeAndHearsItsOwnTweens) {
  Engine engine;
  World& w = engine.world();
  SceneObject& cam = w.create("Main Camera");
  auto& camera = cam.add<Camera>();
  // Starts different from the expected 1.5, so that the check proves the aspect was set during the
  // run.
  camera.aspect = 4.0f / 3.0f;
  w.create("box").add<Sprite>();
  w.system<Display>().setOrientation(Orientation::Portrait);
  auto& probe = w.create("controller").add<Probe>();
  for (int i = 0; i < 10; ++i) engine.step(1.0f / 60);
  EXPECT_FLOAT_EQ(camera.aspect, 1.5f);
  EXPECT_EQ(w.system<Display>().orientation(), Orientation::LandscapeLeft);
  EXPECT_EQ(probe.begun, 1);
  EXPECT_EQ(probe.frames, 10);
  EXPECT_EQ(probe.arrived, 1) << "a completion comes back to the controller, not the tweened object";
  EXPECT_EQ(w.tryFind("box")->get<Sprite>().color, white(0));
}

TEST(GameManager, InstanceIsOneObjectAcrossSceneLoads) {
  World w;
  w.setSceneBuilder([](World& world, int) { world.create("thing"); });
  GameManager& first = GameManager::Instance();
  first.holeCol = 4;
  w.loadSceneNow(2);
  w.loadSceneNow(3);
  EXPECT_EQ(&GameManager::Instance(), &first);
  EXPECT_EQ(GameManager::Instance().holeCol, 4);
}

namespace {
struct Mistyped : Controller {
  // Five seconds far outlasts the single step the test takes, so the error can only come from
  // issuing the tween, not from its completion arriving.
  void begin() override { moveTo("box", {.x = 1.0f, .time = 5, .oncomplete = "boxArived"}); }
};
DERRICK_COMPONENT(Mistyped)
}  // namespace

TEST(Controller, ACompletionItsMethodsDoNotAnswerFailsAtTheStepThatIssuesIt) {
  Engine engine;
  World& w = engine.world();
  w.setSceneFile("levels/land/probe/scene.json");
  w.setStrict(true);
  w.create("box");
  w.create("controller").add<Mistyped>();
  try {
    engine.step(1.0f / 60);
    FAIL() << "the mistyped completion went unnoticed";
  } catch (const SceneDataError& e) {
    const std::string message = e.what();
    for (const char* part :
         {"levels/land/probe/scene.json", "Mistyped on 'controller'", "'boxArived'", "methods()"})
      EXPECT_NE(message.find(part), std::string::npos) << message;
  }
}
