// Hold buttons: a press resumes and re-issues, a release pauses, and time held adds up.

#include "frame/hold.h"

#include <gtest/gtest.h>

#include "frame/button_state.h"
#include "tests/frame/kit_stage.h"

using namespace derrick;
using derrick::testing::KitStage;

namespace {

// The well site's drilling: hold "Btn" to sink the pin and grow the hole; the hole done ends it.
struct Drilling : Component {
  int pressed = 0, released = 0, out = 0;
  // Negative until the hole is done, so the tests can read the sign as done or not done.
  double doneAt = -1;
  // Issues both steps on every press, the same call serving for the first press and for later
  // ones, where the time already held counts. The pin needs 3 s and the hole 4, so the hole's
  // completion is the one that ends the work.
  void BtnDown() {
    ++pressed;
    holdMove(*this, "drillpin", {.y = -2.3f, .islocal = true, .time = 3, .easetype = Ease::linear});
    holdScale(*this, "hole", {.y = 1, .time = 4, .easetype = Ease::linear, .oncomplete = "stopRot"});
  }
  void BtnUp() {
    ++released;
    letGo(world(), {"drillpin", "hole"});
  }
  // The button goes off first. If the finger is still down, its lift then no longer reaches BtnUp,
  // which would pause the pin on its way back.
  void stopRot() {
    doneAt = world().clock().time;
    buttonOff(world(), "Btn");
    // This tween runs on the pin, so the level has to be named as the target of the completion;
    // the hold calls take the level as their first argument instead.
    moveTo(world().find("drillpin"), {.y = -1.9f,
                                      .islocal = true,
                                      .time = 2,
                                      .easetype = Ease::linear,
                                      .oncomplete = "craneOut",
                                      .oncompletetarget = object().ref()});
  }
  void craneOut() { ++out; }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&Drilling::BtnDown>("BtnDown"), method<&Drilling::BtnUp>("BtnUp"),
                               method<&Drilling::stopRot>("stopRot"),
                               method<&Drilling::craneOut>("craneOut")};
    return t;
  }
};

// The hole starts with no height and grows linearly to 1 in 4 s, so its height reads directly as
// the share of the time held: 0.5 after 2 s.
struct DrillStage : KitStage {
  Drilling& level = world.create("level").add<Drilling>();
  DrillStage() {
    button("Btn", 2, -2, level, "BtnDown", "BtnUp");
    sprite("drillpin");
    sprite("hole").setLocalScale({1, 0, 1});
  }
  float hole() { return get("hole").localScale().y; }
};

}  // namespace

TEST(HoldButton, TimeHeldOnEarlierPressesCountsSoAFourSecondStepEndsTwoSecondsAfterTheSecondPress) {
  DrillStage s;
  s.press("Btn");
  const double firstPress = s.world.clock().time;
  s.run(2);
  s.lift();
  EXPECT_NEAR(s.hole(), 0.5f, 0.02f);
  s.run(3);
  EXPECT_NEAR(s.hole(), 0.5f, 0.02f) << "paused while no finger holds it";
  EXPECT_LT(s.level.doneAt, 0);
  s.press("Btn");
  const double secondPress = s.world.clock().time;
  s.run(2.5);
  // The two seconds held before count, so 2 of the 4 remain. The 3 s without a finger must not;
  // two frames of slack cover the frames in which the press and the completion are handled.
  EXPECT_NEAR(s.level.doneAt - secondPress, 2.0, 2 * KitStage::kDt);
  EXPECT_GT(secondPress - firstPress, 5.0);
  EXPECT_EQ(s.hole(), 1);
}

TEST(HoldButton, AHoldThatOutlastsItsStepNeverPausesTheNextStep) {
  DrillStage s;
  s.press("Btn");
  s.run(4.5);  // the hole is done at 4 s; the finger stays on
  ASSERT_GT(s.level.doneAt, 0);
  EXPECT_FALSE(buttonReacts(s.world, "Btn"));
  s.lift();
  EXPECT_EQ(s.level.released, 0) << "a button that is off does not react";
  // The pin's return began at 4 s and takes 2 s; these 2 s run until 6.5 s, past its end at 6.
  s.run(2);
  EXPECT_EQ(s.level.out, 1) << "the pin's return went on to its completion";
  EXPECT_NEAR(s.get("drillpin").localPosition().y, -1.9f, 1e-4f);
}

TEST(HoldButton, ACompletionNamedWithAnotherTargetGoesThere) {
  DrillStage s;
  SceneObject& other = s.world.create("other");
  Drilling& elsewhere = other.add<Drilling>();
  // The level is passed as the owner of the hold, yet the named target takes precedence.
  holdScale(s.level, "hole",
            {.y = 1,
             .time = 0.1f,
             .easetype = Ease::linear,
             .oncomplete = "craneOut",
             .oncompletetarget = other.ref()});
  s.run(0.2);
  EXPECT_EQ(elsewhere.out, 1);
  EXPECT_EQ(s.level.out, 0);
}

TEST(ButtonState, TapHandlingAndColliderSwitchApartAndTheColoursTellWhichWork) {
  DrillStage s;
  EXPECT_TRUE(buttonReacts(s.world, "Btn"));
  // The collider and tap handling are switched off one at a time, with buttonOn restoring both in
  // between, so each is shown to be enough by itself to stop a tap.
  setButtonCollider(s.world, "Btn", false);
  EXPECT_TRUE(s.get("Btn").get<Button>().tapEnabled);
  EXPECT_FALSE(buttonReacts(s.world, "Btn"));
  s.tap("Btn");
  EXPECT_EQ(s.level.pressed, 0) << "no collider, no touch";
  buttonOn(s.world, "Btn");
  setTap(s.world, "Btn", false);
  EXPECT_TRUE(s.get("Btn").get<BoxCollider>().enabled());
  s.tap("Btn");
  EXPECT_EQ(s.level.pressed, 0) << "no tap handling, no call";
  buttonOn(s.world, "Btn");
  s.tap("Btn");
  EXPECT_EQ(s.level.pressed, 1);
  buttonOff(s.world, "Btn");
  EXPECT_FALSE(s.get("Btn").get<Button>().tapEnabled);
  EXPECT_FALSE(s.get("Btn").get<BoxCollider>().enabled());

  struct Case {
    ButtonLook look;
    Color colour;
  };
  for (const Case& c :
       {Case{ButtonLook::full, {1, 1, 1, 1}}, Case{ButtonLook::dimmed, {1, 1, 1, 0.5f}},
        Case{ButtonLook::red, {1, 0, 0.21f, 1}}, Case{ButtonLook::dimmedRed, {1, 0, 0.21f, 0.5f}}}) {
    showButtonAs(s.world, "Btn", c.look);
    EXPECT_EQ(s.get("Btn").get<Sprite>().color, c.colour);
  }
}
