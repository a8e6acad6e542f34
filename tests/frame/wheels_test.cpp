// A numbered family of wheels: spun, paused, resumed and stopped by name, member by member.

#include "frame/wheels.h"

#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "tests/frame/kit_stage.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::KitStage;

namespace {

// Gives the z turn relative to the parent; where a clockwise, negative value is expected, the
// check passes it through signedAngle.
float angle(World& w, const std::string& name) { return w.find(name).localEulerAngles().z; }

// Counts completions. The method table is what lets the drive reach stopTanker by its name as a
// string.
struct Arrivals : Component {
  int arrived = 0;
  void stopTanker() { ++arrived; }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&Arrivals::stopTanker>("stopTanker")};
    return t;
  }
};

}  // namespace

TEST(Wheels, EveryMemberTurnsLinearlyAndEndlesslyUntilStoppedWhereItStands) {
  KitStage s;
  constexpr Wheels tires{"tire", 3};
  for (int n = 1; n <= 3; ++n) s.sprite(tires.member(n));
  // Two clockwise turns every 2 s: 360° a second.
  tires.spin(s.world, {.z = -1080, .time = 2});
  // The reach that fits these numbers is one turn short of the request: -1080 + 360 = -720 in 2 s,
  // so 0.25 s gives -90.
  s.run(0.25);
  for (int n = 1; n <= 3; ++n)
    EXPECT_NEAR(derrick::testing::signedAngle(angle(s.world, tires.member(n))), -90, 0.5f) << tires.member(n);
  s.run(3);  // through the end of a cycle: it loops, it does not end
  EXPECT_TRUE(isTweening(s.get("tire3"), TweenKind::rotate));
  tires.stop(s.world);
  // Read after the stop, so the exact comparison a second later shows that nothing still writes
  // the angle.
  const float stood = angle(s.world, "tire2");
  s.run(1);
  EXPECT_EQ(angle(s.world, "tire2"), stood);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(tweenCount(s.get(tires.member(n))), 0u);
}

TEST(Wheels, ASpinBySpeedOrAfterADelayOrRelativeToTheParentKeepsItsArguments) {
  struct Case {
    WheelSpin spin;
    // Seconds run after the spin is issued, delay included: 0.75 s with a 0.5 s delay leaves 0.25
    // s of turning, 90° at 360° a second.
    double after;
    float expected;  // degrees, signed
  };
  // The car is turned by 30°, so a spin in scene values would read 4° further round at 0.5 s.
  const Case cases[] = {
      {{.z = -1080, .islocal = true, .time = 3.6f}, 0.5, -100},
      {{.z = -1080, .islocal = true, .speed = 200}, 0.5, -100},
      {{.z = 1080, .islocal = true, .time = 2, .delay = 0.5f}, 0.75, 90},
      {{.z = 1080, .islocal = true, .time = 2, .delay = 0.5f}, 0.25, 0},
  };
  for (const Case& c : cases) {
    KitStage s;
    SceneObject& car = s.world.create("car");
    // Read in scene values, the start would be 30 and the reach -1080 - 30 + 360 = -750, which
    // after 0.5 of 3.6 s gives about -104 instead of -100.
    car.setEulerAngles({0, 0, 30});
    s.sprite("tyre1", &car);
    Wheels{"tyre", 1}.spin(s.world, c.spin);
    s.run(c.after);
    EXPECT_NEAR(derrick::testing::signedAngle(angle(s.world, "tyre1")), c.expected, 0.5f)
        << "after " << c.after;
  }
}

TEST(Wheels, OneFamilyReachesWhicheverVehiclesWheelsAreActive) {
  KitStage s;
  SceneObject& driller = s.world.create("driller");
  SceneObject& digger = s.world.create("digger");
  for (SceneObject* machine : {&driller, &digger})
    for (const char* name : {"tire1", "tire2"}) s.sprite(name, machine);
  constexpr Wheels tires{"tire", 2};
  // Both machines own a tire1 and a tire2, so the active state alone decides which pair a name
  // reaches; it is set before the spin looks the names up.
  driller.setActive(false);
  tires.spin(s.world, {.z = 1080, .time = 2});
  s.frame();
  for (SceneObject* wheel : digger.children()) EXPECT_TRUE(isTweening(*wheel, TweenKind::rotate));
  for (SceneObject* wheel : driller.children()) EXPECT_FALSE(isTweening(*wheel, TweenKind::rotate));
}

TEST(Wheels, APausedSpinResumedAndIssuedAgainGoesOnFromWhereItHalted) {
  // The well site's arrows: a release pauses the wheels; the next press resumes them and issues
  // the same spin, which is dropped, so the wheels do not start a fresh cycle.
  KitStage s;
  constexpr Wheels tires{"tire", 2};
  for (int n = 1; n <= 2; ++n) s.sprite(tires.member(n));
  const WheelSpin drive{.z = 1080, .time = 2};
  tires.spin(s.world, drive);
  s.run(0.25);
  tires.pause(s.world);
  s.run(1);
  EXPECT_NEAR(angle(s.world, "tire1"), 90, 0.5f) << "paused where it stood";
  tires.resume(s.world);
  // A fresh cycle from 90 would have 1080 - 90 - 360 = 630° to cover in 2 s and would stand near
  // 169 at the next check, not 180.
  tires.spin(s.world, drive);
  s.run(0.25);
  EXPECT_NEAR(angle(s.world, "tire1"), 180, 0.5f) << "half a second of spinning in all, at 360° a second";
  EXPECT_NEAR(angle(s.world, "tire2"), 180, 0.5f);
}

TEST(Wheels, ASingleWheelSpinsTheSameWay) {
  KitStage s;
  SceneObject& wheel = s.sprite("front");
  // Takes the object itself, not a family name. A reach of 720° in 1.5 s is 480° a second.
  spinWheel(wheel, {.z = 1080, .time = 1.5f});
  s.run(0.5);
  EXPECT_NEAR(angle(s.world, "front"), 240, 0.5f) << "two turns in 1.5 s";
  EXPECT_EQ(Wheels("tyre", 8).member(8), "tyre8");
}

TEST(Wheels, ADriveMovesTheVehicleWithinItsParentWhileItsWheelsTurnAndCallsOnArrival) {
  KitStage s;
  Arrivals& level = s.world.create("level").add<Arrivals>();
  SceneObject& track = s.world.create("track");
  // The shifted parent sets local and scene values apart. The drive covers 8 units in 2 s, local x
  // -13 to -5, so 0.25 s brings it to local -12, which is scene -11.
  track.setPosition({1, -1, 0});
  SceneObject& tanker = s.world.create("tanker", &track);
  tanker.setLocalPosition({-13, 2, 0});
  constexpr Wheels tires{"tire", 2};
  for (int n = 1; n <= 2; ++n) s.sprite(tires.member(n), &tanker);
  tires.drive(level, "tanker",
              {.x = -5, .y = 2, .time = 2, .oncomplete = "stopTanker", .spin = {.z = -1080, .time = 2}});
  s.run(0.25);
  EXPECT_NEAR(tanker.localPosition().x, -12, 1e-3f) << "linear, relative to its parent";
  EXPECT_NEAR(derrick::testing::signedAngle(angle(s.world, "tire2")), -90, 0.5f)
      << "two clockwise turns in 2 s";
  EXPECT_EQ(level.arrived, 0);
  // 2.05 s in all, just past the 2 s of the drive.
  s.run(1.8);
  EXPECT_NEAR(tanker.localPosition().x, -5, 1e-4f);
  EXPECT_EQ(level.arrived, 1);
  EXPECT_TRUE(isTweening(s.get("tire1"), TweenKind::rotate)) << "the level stops them";
}
