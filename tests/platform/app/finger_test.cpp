// What a finger reaches: the one meaning of "tappable", shared by scripts and tests.

#include "platform/app/finger.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/app.h"
#include "platform/app/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"

using namespace derrick;

namespace {

// Slides its object from off screen into the picture in 1 s.
struct SlideIntoView : Component {
  void start() override { moveTo(object(), {.x = 0, .time = 1, .easetype = Ease::linear}); }
};
DERRICK_COMPONENT(SlideIntoView)

// A camera and one button in the middle of the picture.
struct Stage {
  Engine engine;
  World& w = engine.world();
  Finger finger{w};
  SceneObject& button = w.create("button");
  Stage() {
    w.create("Main Camera").add<Camera>();
    button.add<BoxCollider>().size = {1, 1};
    button.add<Button>();
    engine.step(1.0f / 60);
  }
};

struct FingerTest : ::testing::Test, Stage {};

}  // namespace

TEST(Finger, ATappableButtonIsOnItsTapsInsideThePictureAndNotCovered) {
  struct Case {
    const char* what;
    Vec3 at{};
    float scale = 1;
    bool tapOn = true, colliderOn = true, active = true, covered = false;
    bool tappable = true;
  };
  const Case cases[] = {
      {.what = "as it is"},
      {.what = "tap handling off", .tapOn = false, .tappable = false},
      {.what = "collider off", .colliderOn = false, .tappable = false},
      {.what = "inactive", .active = false, .tappable = false},
      {.what = "grown to nothing", .scale = 0, .tappable = false},
      {.what = "off the right edge", .at = {5.5f, 0, 0}, .tappable = false},
      {.what = "below the picture", .at = {0, -3.5f, 0}, .tappable = false},
      {.what = "just inside the corner", .at = {4.7f, 3.1f, 0}},
      {.what = "under a panel that takes touches", .covered = true, .tappable = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage s;
    s.button.setPosition(c.at);
    s.button.setLocalScale({c.scale, c.scale, 1});
    s.button.get<Button>().setTapEnabled(c.tapOn);
    s.button.get<BoxCollider>().setEnabled(c.colliderOn);
    s.button.setActive(c.active);
    if (c.covered) {
      SceneObject& panel = s.w.create("panel");
      panel.setPosition({0, 0, -1});
      panel.add<BoxCollider>().size = {4, 4};
      panel.add<Button>();
    }
    s.engine.step(1.0f / 60);
    EXPECT_EQ(s.finger.tappable(s.button), c.tappable);
  }
}

TEST_F(FingerTest, AButtonOffScreenIsStillHitInTheSceneButNotTappable) {
  button.setPosition({7, 0, 0});
  engine.step(1.0f / 60);
  EXPECT_NE(w.system<Physics>().hitTest({7, 0}), nullptr) << "the scene itself would answer there";
  EXPECT_FALSE(finger.reaches(button));
  EXPECT_FALSE(finger.tappable(button));
}

TEST_F(FingerTest, ADragLiftsEarlyWhenItsConditionHoldsAndAMoveStaysDown) {
  int frames = 0;
  for (Gesture g = finger.drag(button, {2, 0, 0}, 10, [&] { return frames == 3; }); g.next();) {
    engine.step(1.0f / 60);
    ++frames;
  }
  EXPECT_EQ(frames, 4) << "down, two moves, then up as the third frame ends";
  int moves = 0;
  for (Gesture g = finger.move({0, 0, 0}, {1, 0, 0}, 4); g.next();) ++moves;
  EXPECT_EQ(moves, 4);
}

TEST(Script, WaitforTappableWaitsForAButtonStillOffScreen) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("derrick_finger_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string scene = std::string(DERRICK_TEST_DIR) + "/platform/app/fixtures/off_screen.json";
  auto play = [&](const std::string& script) {
    std::ofstream((dir / "script.txt").string()) << script;
    const std::string trace = (dir / "trace.jsonl").string();
    std::vector<std::string> args{"derrick",
                                  "--headless",
                                  "--strict",
                                  "--scene-file",
                                  "0=" + scene,
                                  "--script",
                                  (dir / "script.txt").string(),
                                  "--trace",
                                  trace,
                                  "--prefs",
                                  (dir / "prefs.json").string()};
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    const int status = runApp(static_cast<int>(argv.size()), argv.data());
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    return std::make_pair(status, text.str());
  };
  // 1 s to slide in from x = 7: its centre enters the picture (x 4.8) after about 0.31 s.
  auto [early, earlyTrace] = play("waitfor tappable late timeout 0.2\n");
  EXPECT_EQ(early, 1) << earlyTrace;
  auto [later, laterTrace] = play("waitfor tappable late timeout 0.5\ninspect late\n");
  EXPECT_EQ(later, 0) << laterTrace;
  EXPECT_NE(laterTrace.find(R"("tappable":true)"), std::string::npos) << laterTrace;
  fs::remove_all(dir);
}
