// The oil pump on its own scene file: the valve takes a tap only while the tanker stands at the
// pump, the first tap pours oil for 4 s of game time, the second only spins the valve and shows
// the message and "next", and the pump works all the while.

#include "levels/land/pump/s4.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/render/particles.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;

namespace {

constexpr int kPumpLevel = 5;

struct Pumping : ScenePlay {
  Pumping() : ScenePlay(kPumpLevel, true) {}
  s4& level() { return get("s4").get<s4>(); }
  bool tapOn() { return get("valve").get<Button>().tapEnabled; }
  bool pouring() { return get("oil").get<ParticleEmitter>().isPlaying(); }
  bool sounding() { return get("water").get<AudioSource>().isPlaying(); }
  // Every way a valve tap can come: a finger on it, and a call that does not come through it.
  void tryTheValve() {
    tap("valve");
    world.send(get("s4"), "tapValve");
  }
  // Degrees the tyre turned in the next tenth of a second, anticlockwise positive.
  float tyreTurn() {
    const float before = get("tire1").eulerAngles().z;
    run(0.1);
    float d = get("tire1").eulerAngles().z - before;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
  }
};

}  // namespace

TEST(s4, TheValveTakesATapOnlyWhileTheTankerStandsAtThePumpAndNeverAThird) {
  Pumping p;
  p.run(1.5);
  EXPECT_LT(p.tyreTurn(), -30) << "driving to the pump: clockwise";
  p.tryTheValve();
  EXPECT_EQ(p.level().btnTap, 0);
  EXPECT_FALSE(p.tapOn());
  EXPECT_EQ(p.get("pointer1").get<Sprite>().color.a, 0);

  ASSERT_TRUE(p.waitFor([&] { return p.tappable("valve"); }));
  EXPECT_NEAR(p.get("tanker").localPosition().x, -5.37f, 1e-4f);
  EXPECT_EQ(tweenCount(p.get("tire1")), 0u) << "stopped at the pump";
  EXPECT_EQ(p.get("pointer1").get<Sprite>().color.a, 1);
  p.tap("valve");
  EXPECT_EQ(p.level().btnTap, 1);
  EXPECT_FALSE(p.tapOn());
  EXPECT_EQ(p.get("pointer1").get<Sprite>().color.a, 0);
  p.world.send(p.get("s4"), "tapValve");
  EXPECT_EQ(p.level().btnTap, 1);

  // Off while the tanker backs away and comes again.
  ASSERT_TRUE(p.waitFor([&] { return p.callsOf("stopFilling") == 1; }));
  p.run(0.5);
  EXPECT_GT(p.tyreTurn(), 15) << "backing away: anticlockwise";
  p.tryTheValve();
  ASSERT_TRUE(p.waitFor([&] { return p.callsOf("tankerRenter") == 1; }));
  p.run(0.5);
  EXPECT_LT(p.tyreTurn(), -15) << "driving in again";
  p.tryTheValve();
  EXPECT_EQ(p.level().btnTap, 1);

  ASSERT_TRUE(p.waitFor([&] { return p.tappable("valve"); }));
  EXPECT_EQ(p.callsOf("showValve"), 2);
  p.tap("valve");
  EXPECT_EQ(p.level().btnTap, 2);
  p.run(3);
  p.tryTheValve();
  EXPECT_EQ(p.level().btnTap, 2);
  EXPECT_FALSE(p.tapOn());
  EXPECT_EQ(p.callsOf("pourOil"), 2);
}

TEST(s4, TheFirstFillingPoursFourSecondsOfGameTimeAndTheSecondTapPoursNone) {
  for (float rate : {1.0f, 0.5f}) {
    SCOPED_TRACE(rate);
    Pumping p;
    p.world.clock().rate = rate;
    ASSERT_TRUE(p.waitFor([&] { return p.tappable("valve"); }));
    p.world.system<Input>().fingerDown(0, p.screenOf("valve"));
    p.frames(1);
    p.world.system<Input>().fingerUp(0);
    const double tapped = p.world.clock().time;
    EXPECT_TRUE(isTweening(p.get("valve"), TweenKind::rotate));

    p.runUntil(tapped + 0.95);
    EXPECT_FALSE(p.pouring());
    p.runUntil(tapped + 1.05);
    EXPECT_TRUE(p.pouring()) << "the valve has spun for 1 s";
    EXPECT_TRUE(p.sounding());
    EXPECT_TRUE(p.get("hit2").get<ParticleEmitter>().isPlaying());
    p.runUntil(tapped + 4.95);
    EXPECT_TRUE(p.pouring());
    p.runUntil(tapped + 5.05);
    EXPECT_FALSE(p.pouring()) << "stopFilling, 5 s after the tap";
    EXPECT_FALSE(p.sounding());
    EXPECT_TRUE(p.get("hit3").get<ParticleEmitter>().isPlaying());
    int cheers = 0;
    for (int n = 1; n <= 8; ++n)
      cheers += p.trace.count(R"(sound {"name":"voice)" + std::to_string(n) + R"("})");
    EXPECT_EQ(cheers, 1);

    ASSERT_TRUE(p.waitFor([&] { return p.tappable("valve"); }));
    p.tap("valve");
    ASSERT_TRUE(p.waitFor([&] { return p.callsOf("pourOil") == 2; }));
    EXPECT_FALSE(p.pouring());
    EXPECT_TRUE(p.get("hit2").get<ParticleEmitter>().isPlaying());
    EXPECT_TRUE(isTweening(p.get("txt"), TweenKind::scale));
    p.run(8);
    EXPECT_EQ(p.callsOf("stopFilling"), 1) << "no second filling";
    EXPECT_EQ(p.trace.count(R"(sound {"name":"water"})"), 1);
    EXPECT_NEAR(p.get("txt").localScale().x, 1, 1e-4f);
    EXPECT_NEAR(p.get("next").localScale().x, 0.8f, 1e-4f);
    EXPECT_EQ(p.callsOf("shwNext"), 1);
    ASSERT_TRUE(p.tappable("next"));
    p.world.system<Input>().fingerDown(0, p.screenOf("next"));
    p.engine.stepUntilFrameEnd(ScenePlay::kDt);  // the fifth land level is not loaded here
    EXPECT_EQ(p.world.pendingScene(), 6);
  }
}

TEST(s4, ThePumpTheWheelsAndTheCloudsKeepWorkingWhileTheTankerAndTheEndPlay) {
  Pumping p;
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("valve"); }));
  p.tap("valve");
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("valve"); }));
  p.tap("valve");
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("next"); }));
  // Long after the start: the rod still goes down and up, the beam rocks, the wheels turn.
  const int rods = p.callsOf("digRod") + p.callsOf("backPos");
  EXPECT_GE(rods, static_cast<int>(p.world.clock().time) - 1);
  for (const char* part : {"2", "3", "4"}) EXPECT_TRUE(isTweening(p.get(part), TweenKind::rotate)) << part;
  EXPECT_TRUE(isTweening(p.get("pipe 1"), TweenKind::move));
  for (const char* cloud : {"cloud1", "cloud2", "cloud3"})
    EXPECT_TRUE(isTweening(p.get(cloud), TweenKind::move));
  struct Wheel {
    const char* name;
    float degreesASecond;
  };
  for (const Wheel& wheel :
       {Wheel{"small wheel", -200}, Wheel{"6", -200}, Wheel{"7", -200}, Wheel{"wheel", 200}}) {
    const float before = p.get(wheel.name).localEulerAngles().z;
    p.run(0.25);
    float turned = p.get(wheel.name).localEulerAngles().z - before;
    if (turned > 180) turned -= 360;
    if (turned < -180) turned += 360;
    EXPECT_NEAR(turned, wheel.degreesASecond / 4, 0.5f) << wheel.name;
  }
}
