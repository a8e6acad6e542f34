// The well level after the digging: the panel takes its ten buttons only in order and each
// tapped one goes back to rest upright, the new pump's "on" starts the first zoom-out, which
// leads to the zoom-in and the tanker; the valve fills it for 5 s and only the second zoom-out
// ends the level. Stopping the zoom routines leaves the level's timed calls alone.

#include <gtest/gtest.h>

#include "frame/effects/button_effect.h"
#include "platform/time/time.h"
#include "platform/tween/tween.h"
#include "tests/levels/land/well/well_play.h"

using namespace derrick;
using derrick::testing::signedAngle;
using derrick::testing::WellPlay;

namespace {

std::string button(int n) { return "btn" + std::to_string(n); }

}  // namespace

TEST(s5, ThePanelTakesItsButtonsOnlyInOrder) {
  WellPlay p;
  p.digBoth();
  ASSERT_TRUE(p.waitTappable("btn1"));
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    for (int other = 1; other <= 10; ++other) {
      if (other == n) continue;
      EXPECT_FALSE(p.tapOn(button(other))) << other;
      EXPECT_EQ(p.get(button(other)).tryGet<ButtonEffect>(), nullptr) << other;
      EXPECT_EQ(p.alpha(button(other)), other < n ? 1 : 0.5f) << "pressed ones at rest, the rest dim";
    }
    EXPECT_NE(p.get(button(n)).tryGet<ButtonEffect>(), nullptr) << "the one to press rocks";
    EXPECT_EQ(p.alpha(button(n)), 1);
    // A call for a later button, however it comes, is not taken.
    if (n < 10) p.world.send(p.get("s5"), "tapBtn", n + 1);
    EXPECT_EQ(p.level().btnNumber, n);
    p.waitTappable(button(n));
    p.tap(button(n));
    EXPECT_EQ(p.level().btnNumber, n + 1);
  }
  EXPECT_EQ(p.logs("finishd"), 1);
  EXPECT_EQ(p.alpha("machine2"), 1) << "the pipeline to the rack";
  for (int n = 1; n <= 10; ++n) EXPECT_FALSE(p.tapOn(button(n))) << n;
  ASSERT_TRUE(p.wait(
      "the panel leaves", [&] { return p.called("shwPump"); }, 2));
  EXPECT_NEAR(p.get("pop up").localPosition().x, 16, 1e-4f);
  p.world.send(p.get("s5"), "tapBtn", 10);
  EXPECT_EQ(p.level().btnNumber, 11) << "no button is ever offered again";
}

// The rocking effect leaves a button tilted wherever it was when tapped; it rests upright.
TEST(s5, ATappedButtonGoesBackToRestUprightAtItsOwnSizeWithItsEffectGone) {
  WellPlay p;
  p.digBoth();
  ASSERT_TRUE(p.waitTappable("btn1"));
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    SceneObject& b = p.get(button(n));
    p.wait(
        "tilted", [&] { return std::abs(signedAngle(b.localEulerAngles().z)) > 2; }, 1);
    p.tap(button(n));
    EXPECT_EQ(b.tryGet<ButtonEffect>(), nullptr);
    EXPECT_EQ(tweenCount(b), 0u);
    EXPECT_FLOAT_EQ(b.localEulerAngles().z, 0);
    EXPECT_EQ(b.localScale().x, 1);
    EXPECT_EQ(b.localScale().y, 1);
    p.run(0.5);
    EXPECT_FLOAT_EQ(b.localEulerAngles().z, 0) << "and stays so";
    p.waitTappable(button(n + 1));
  }
}

TEST(s5, TheFirstZoomOutLeadsToTheTankerAndOnlyTheSecondEndsTheLevel) {
  WellPlay p;
  p.digBoth();
  p.workPanel();
  ASSERT_TRUE(p.waitTappable("on"));
  EXPECT_EQ(p.alpha("pointer1"), 1);
  EXPECT_NEAR(p.get("machine1").localScale().x, 1, 1e-4f);
  p.tap("on");
  EXPECT_FALSE(p.tapOn("on"));
  EXPECT_EQ(p.alpha("pointer1"), 0);
  EXPECT_TRUE(p.effect("steam1"));
  p.world.send(p.get("s5"), "onBtn");  // a second start, however it comes, starts nothing
  ASSERT_TRUE(p.wait(
      "zoomed out", [&] { return p.logs("zoomed out") == 1; }, 10));
  const double out = p.now();
  EXPECT_GT(p.cameraSize(), 6.3f);
  EXPECT_EQ(p.level().camChecking, 1);
  EXPECT_TRUE(p.effect("finalsteam"));
  EXPECT_EQ(p.get("next").localScale().x, 0) << "not the end yet";

  // Just before the zoom-in ends, a timed call of the level is pending: the zoom's stop of the
  // controller's routines leaves it be.
  ASSERT_TRUE(p.wait(
      "almost in", [&] { return p.cameraSize() < 3.25f; }, 10));
  invoke(p.level(), "backPos", 1);
  const int rodMoves = p.callsOf("backPos");
  ASSERT_TRUE(p.wait(
      "zoomed in", [&] { return p.logs("zoomed in") == 1; }, 1));
  EXPECT_NEAR(p.now() - out, 6.2, 0.3) << "as long as the camera's move";
  EXPECT_LE(p.cameraSize(), 3.2f);
  EXPECT_EQ(p.world.system<Timers>().liveRoutines(), 0u);
  p.run(1.1);
  EXPECT_GT(p.callsOf("backPos"), rodMoves) << "the timed call came";
  EXPECT_FLOAT_EQ(p.get("Main Camera").position().x, -4.81f);
  EXPECT_FLOAT_EQ(p.get("Main Camera").position().y, 3.18f);
  EXPECT_EQ(p.logs("zoomed out"), 1) << "no second zoom-out of its own";

  // The tanker drives up to the rack; one tap on the valve pours for 5 s.
  EXPECT_TRUE(isTweening(p.get("tanker"), TweenKind::move));
  ASSERT_TRUE(p.waitTappable("valve"));
  EXPECT_EQ(p.alpha("pointer2"), 1);
  EXPECT_NEAR(p.get("tanker").localPosition().x, -5.37f, 1e-4f);
  p.tap("valve");
  EXPECT_EQ(p.alpha("pointer2"), 0);
  ASSERT_TRUE(p.wait(
      "the valve stops turning", [&] { return p.called("pourOil"); }, 2));
  const double pour = p.calledAt("pourOil");
  EXPECT_TRUE(p.effect("oil"));
  EXPECT_TRUE(p.sounding("water"));
  ASSERT_TRUE(p.wait(
      "the filling ends", [&] { return p.called("stopFilling"); }, 6));
  EXPECT_NEAR(p.calledAt("stopFilling") - pour, 5, 0.02);
  EXPECT_FALSE(p.effect("oil"));
  EXPECT_FALSE(p.sounding("water"));
  EXPECT_FALSE(p.tapOn("valve"));

  // The tanker leaves, the camera zooms out again from its own size, and the level ends.
  ASSERT_TRUE(p.wait(
      "the tanker has left", [&] { return p.called("camZoomsOut"); }, 4));
  p.run(0.5);
  EXPECT_LT(p.cameraSize(), 3.6f) << "the second zoom starts again from 3.2";
  ASSERT_TRUE(p.wait(
      "scene out", [&] { return p.logs("scene out") == 1; }, 10));
  EXPECT_EQ(p.level().camChecking, 2);
  EXPECT_EQ(p.logs("zoomed out"), 1);
  EXPECT_EQ(p.logs("zoomed in"), 1);
  EXPECT_EQ(p.sounds("endtask"), 1);
  p.run(1);
  EXPECT_NEAR(p.get("next").localScale().x, 1, 1e-3f);
}
