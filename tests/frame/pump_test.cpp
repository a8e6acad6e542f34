// The working pump: the beam rocks, the rod's two requests call each other, the wheels turn.

#include "frame/pump.h"

#include <gtest/gtest.h>

#include "tests/frame/kit_stage.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::KitStage;
using derrick::testing::signedAngle;

namespace {

constexpr Pump kPump{.rodDown = {-2.66f, 0.06f}, .rodUp = {-2.42f, -0.25f}};

// start() makes the first digRod call. The later ones arrive by name through the method table,
// each request leading to the other, so both names must stay listed there.
struct PumpLevel : Component {
  int downs = 0, ups = 0;
  // Read afresh on every update, so a test can change one while the scene runs.
  float wheel1_speed = 5, wheel2_speed = 5, wheel3_speed = 5;
  void start() override {
    kPump.rockBeam(world());
    digRod();
  }
  void update() override { kPump.turnWheels(world(), {wheel1_speed, wheel2_speed, wheel3_speed}); }
  void digRod() {
    ++downs;
    kPump.digRod(*this);
  }
  void backPos() {
    ++ups;
    kPump.backPos(*this);
  }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&PumpLevel::digRod>("digRod"), method<&PumpLevel::backPos>("backPos")};
    return t;
  }
};

struct PumpStage : KitStage {
  PumpLevel* level = nullptr;
  PumpStage() {
    SceneObject& frame = world.create("pump");
    // The tilted frame is the parent of "3" and "pipe 1", which is why their positions and angles
    // are checked in local terms.
    frame.setEulerAngles({0, 0, 10});
    for (const char* part : {"2", "4", "small wheel", "6", "7", "wheel"}) sprite(part);
    sprite("3", &frame);
    // The rod starts at x = -2.4, not at rodUp's -2.42, so the check after two seconds shows a
    // real move to rodUp.
    sprite("pipe 1", &frame).setLocalPosition({-2.4f, -0.25f, 0});
    level = &world.create("s4").add<PumpLevel>();
  }
  float z(const char* name) { return signedAngle(get(name).localEulerAngles().z); }
};

}  // namespace

TEST(Pump, TheRodGoesDownAndUpEverySecondForAsLongAsTheSceneLasts) {
  PumpStage s;
  s.frame();  // the level starts: the rod goes down
  s.run(1);
  EXPECT_NEAR(s.get("pipe 1").localPosition().x, -2.66f, 1e-4f);
  EXPECT_NEAR(s.get("pipe 1").localPosition().y, 0.06f, 1e-4f);
  s.run(1);
  EXPECT_NEAR(s.get("pipe 1").localPosition().x, -2.42f, 1e-4f);
  EXPECT_NEAR(s.get("pipe 1").localPosition().y, -0.25f, 1e-4f);
  // Now 10.5 s in: downs began at 0, 2, 4, 6, 8 and 10 s, ups at 1, 3, 5, 7 and 9 s. The odd half
  // second keeps the count clear of a turning point.
  s.run(8.5);
  EXPECT_EQ(s.level->downs, 6);
  EXPECT_EQ(s.level->ups, 5);
}

TEST(Pump, TheBeamRocksThereAndBackAndTheWheelsTurnTwoHundredDegreesASecond) {
  PumpStage s;
  s.frame();
  s.run(0.5);
  EXPECT_NEAR(s.z("2"), -7.5f, 0.3f);
  EXPECT_NEAR(s.z("4"), -11.5f, 0.4f);
  EXPECT_NEAR(s.z("3"), 8.7f, 0.3f) << "relative to its parent";
  s.run(0.5);
  EXPECT_NEAR(s.z("2"), -15, 1e-3f);
  s.run(1);
  EXPECT_NEAR(s.z("2"), 0, 1e-3f) << "ping-pong: back where it began";
  s.run(8);
  EXPECT_NEAR(s.z("4"), 0, 1e-3f) << "for as long as the scene lasts";

  PumpStage t;
  t.run(0.5);  // 30 frames: 100° at 200° a second
  EXPECT_NEAR(t.z("small wheel"), -100, 0.01f);
  EXPECT_NEAR(t.z("6"), -100, 0.01f);
  EXPECT_NEAR(t.z("7"), -100, 0.01f);
  EXPECT_NEAR(t.z("wheel"), 100, 0.01f);
  // At speed 5 the wheel made 200° a second, so speed 1 gives 40°: half a second adds 20° to the
  // 100° already turned.
  t.level->wheel2_speed = 1;
  t.run(0.5);
  EXPECT_NEAR(t.z("6"), -120, 0.01f);
}
