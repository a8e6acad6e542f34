// The tap-once target: no tap before it is offered, exactly one after each offer, then a spin
// whose completion comes back to the level.

#include "frame/tap_target.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "tests/frame/kit_stage.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::KitStage;

namespace {

// Counts what becomes of each call to tapValve: taken when the target accepts it, refused when the
// call arrives with no offer open. A tap that never reaches the level changes neither, which lets
// the tests tell a button that is off from a refusal.
struct ValveLevel : Component {
  TapTarget valve{"valve", "pointer"};
  int taken = 0, refused = 0;
  std::vector<int> filled;  // the completion's parameter, each time it came

  void tapValve() {
    // One call both decides and acts: if the tap is accepted it also starts the spin, whose end
    // calls fillTank by name with 2. Both methods must therefore be in the table below.
    if (valve.take(*this, {.z = -1080, .time = 1.8f, .oncomplete = "fillTank", .oncompleteparams = 2}))
      ++taken;
    else ++refused;
  }
  void fillTank(int n) { filled.push_back(n); }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&ValveLevel::tapValve>("tapValve"),
                               method<&ValveLevel::fillTank>("fillTank")};
    return t;
  }
};

struct ValveStage : KitStage {
  ValveLevel& level = world.create("level").add<ValveLevel>();
  ValveStage() {
    button("valve", 1, 0, level, "tapValve");
    sprite("pointer").setPosition({1, 1, 0});
    // The target holds only names, and the level is created before these objects, so it can be
    // withheld only once the button and the pointer exist.
    level.valve.withhold(world);
  }
  float pointerAlpha() { return get("pointer").get<Sprite>().color.a; }
  bool tapOn() { return get("valve").get<Button>().tapEnabled; }
};

}  // namespace

TEST(TapTarget, TakesNoTapBeforeItIsOfferedAndExactlyOneAfterEachOffer) {
  ValveStage s;
  EXPECT_FALSE(s.tapOn());
  EXPECT_EQ(s.pointerAlpha(), 0);
  s.tap("valve");
  EXPECT_EQ(s.level.taken + s.level.refused, 0) << "a button that is off does not call";
  s.world.send(s.level.object(), "tapValve");  // a call that did not come from the button
  EXPECT_EQ(s.level.refused, 1);
  // A refused call must leave the valve still, not merely return false.
  EXPECT_FALSE(isTweening(s.get("valve"), TweenKind::rotate));

  s.level.valve.offer(s.world);
  EXPECT_TRUE(s.tapOn());
  EXPECT_EQ(s.pointerAlpha(), 1);
  s.tap("valve");
  EXPECT_EQ(s.level.taken, 1);
  EXPECT_FALSE(s.tapOn());
  EXPECT_EQ(s.pointerAlpha(), 0);
  s.tap("valve");
  // The tap before this stops at the switched-off button, so only this direct call adds a refusal,
  // the second in all.
  s.world.send(s.level.object(), "tapValve");
  EXPECT_EQ(s.level.taken, 1);
  EXPECT_EQ(s.level.refused, 2);

  // Longer than the 1.8 s spin, so its completion has come by the time it is checked.
  s.run(2);
  EXPECT_EQ(s.level.filled, std::vector<int>{2}) << "one spin, one completion, with its parameter";
  EXPECT_NEAR(derrick::testing::angleGap(s.get("valve").localEulerAngles().z, 0), 0, 0.01f)
      << "two whole turns";

  s.level.valve.offer(s.world);  // the tanker is back: a second filling
  s.tap("valve");
  // The first tap has closed the offer, so this one must bring neither a second spin nor another
  // entry in filled.
  s.tap("valve");
  s.run(2);
  EXPECT_EQ(s.level.taken, 2);
  EXPECT_EQ(s.level.filled, (std::vector<int>{2, 2}));
}

TEST(TapTarget, TwoFingersInOneFrameMakeOneTap) {
  ValveStage s;
  s.level.valve.offer(s.world);
  Input& input = s.world.system<Input>();
  input.fingerDown(0, s.screenOf("valve"));
  // Both fingers go down before the frame is run, so the first tap must switch the button off in
  // time to stop the second. That one never reaches the level, hence no refusal.
  input.fingerDown(1, s.screenOf("valve"));
  s.frame();
  input.fingerUp(0);
  input.fingerUp(1);
  s.frame();
  EXPECT_EQ(s.level.taken, 1);
  EXPECT_EQ(s.level.refused, 0);
}

TEST(TapTarget, ATargetThatDoesNotSpinTakesItsTapAlone) {
  ValveStage s;  // a lid that swings open by its level's own move
  // The stage has withheld the target, so a take before the first offer fails.
  EXPECT_FALSE(s.level.valve.take(s.world));
  s.level.valve.offer(s.world);
  EXPECT_TRUE(s.level.valve.offered());
  EXPECT_TRUE(s.level.valve.take(s.world));
  EXPECT_FALSE(s.level.valve.take(s.world));
  EXPECT_FALSE(s.tapOn());
  // This form of take is given no spin, so no tween of any kind may be left on the valve.
  EXPECT_EQ(tweenCount(s.get("valve")), 0u);
}
