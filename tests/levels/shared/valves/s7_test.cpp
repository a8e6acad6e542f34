// The tank filling with three valves on its own scene file: the valves are offered one at a
// time in their order and each takes one tap, the tank fills five pixels at a time on game time
// inside its window, the second valve lets off steam, and the third calls "ShowWin" and grows
// "next" in, whether or not the host shell answers.

#include "levels/shared/valves/s7.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/render/animator.h"
#include "platform/render/particles.h"
#include "platform/services/host_shell.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;

namespace {

constexpr int kValves = 8;

float alpha(ScenePlay& p, std::string_view name) { return p.get(name).get<Sprite>().color.a; }
bool playing(ScenePlay& p, std::string_view sound) { return p.get(sound).get<AudioSource>().isPlaying(); }
bool emitting(ScenePlay& p, std::string_view effect) {
  return p.get(effect).get<ParticleEmitter>().isPlaying();
}
bool tapOn(ScenePlay& p, std::string_view valve) { return p.get(valve).get<Button>().tapEnabled; }
int oilHeight(ScenePlay& p) { return p.get("s7").get<s7>().oilHeight(); }
int sounds(ScenePlay& p, std::string_view name) {
  return p.trace.count(R"(sound {"name":")" + std::string(name) + R"("})");
}
// Every way a valve's call can come: its button, the other valves' numbers, numbers no valve has.
void tryEveryValve(ScenePlay& p) {
  for (int n : {0, 1, 2, 3, 4}) p.world.send(p.get("s7"), "valveBtn", n);
}
bool turning(ScenePlay& p, int n) {
  return isTweening(p.get("valve" + std::to_string(n)), TweenKind::rotate);
}

// Taps valves 1..n as a child would, each as soon as it can be tapped.
void openValves(ScenePlay& p, int n) {
  for (int v = 1; v <= n; ++v) {
    const std::string name = "valve" + std::to_string(v);
    ASSERT_TRUE(p.waitFor([&] { return p.tappable(name); })) << name;
    p.tap(name);
  }
}

}  // namespace

TEST(s7, TheValvesAreOfferedOneAtATimeInTheirOrderAndEachTakesOneTap) {
  ScenePlay p(kValves);
  p.runUntil(1.5);
  ASSERT_TRUE(isTweening(p.get("tanker"), TweenKind::move)) << "still driving in";
  tryEveryValve(p);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_FALSE(tapOn(p, "valve" + std::to_string(n)));
    EXPECT_FALSE(turning(p, n));
  }

  // Valve 1, once the camera has come to it.
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("valve1"); }));
  EXPECT_NEAR(p.get("Main Camera").localPosition().x, -0.26f, 1e-4f);
  EXPECT_EQ(alpha(p, "pointer1"), 1);
  for (const char* other : {"valve2", "valve3"}) EXPECT_FALSE(tapOn(p, other)) << other;
  for (const char* other : {"pointer2", "pointer3"}) EXPECT_EQ(alpha(p, other), 0) << other;
  p.world.send(p.get("s7"), "valveBtn", 2);
  p.world.send(p.get("s7"), "valveBtn", 3);
  EXPECT_FALSE(turning(p, 2));
  EXPECT_FALSE(turning(p, 3));
  p.tap("valve1");
  EXPECT_TRUE(turning(p, 1));
  EXPECT_EQ(alpha(p, "pointer1"), 0);
  EXPECT_FALSE(tapOn(p, "valve1"));
  tryEveryValve(p);
  EXPECT_FALSE(turning(p, 2));
  EXPECT_FALSE(turning(p, 3));

  // Valve 2, only when the tank is full and the camera has panned on.
  ASSERT_TRUE(p.waitFor([&] { return tapOn(p, "valve2"); }));
  EXPECT_EQ(oilHeight(p), 545);
  EXPECT_NEAR(p.get("Main Camera").localPosition().x, 4.8f, 1e-4f);
  EXPECT_TRUE(p.tappable("valve2"));
  EXPECT_EQ(sounds(p, "water"), 1) << "one tap, one filling";
  p.tap("valve2");
  tryEveryValve(p);
  EXPECT_FALSE(turning(p, 3));
  ASSERT_TRUE(p.waitFor([&] { return playing(p, "steam"); }));
  const double opened = p.world.clock().time;

  // Valve 3, 4 s after valve 2 has turned.
  p.runUntil(opened + 3.95);
  EXPECT_FALSE(tapOn(p, "valve3"));
  EXPECT_EQ(alpha(p, "pointer3"), 0);
  p.runUntil(opened + 4.05);
  EXPECT_TRUE(p.tappable("valve3"));
  EXPECT_EQ(alpha(p, "pointer3"), 1);
  p.tap("valve3");
  tryEveryValve(p);
  p.run(2);
  EXPECT_EQ(sounds(p, "water"), 3) << "valves 1, 2 and 3, once each";
  EXPECT_EQ(sounds(p, "steam"), 1);
  EXPECT_EQ(sounds(p, "endtask"), 1);
  EXPECT_EQ(p.trace.count(R"(log {"text":"scene end"})"), 1);
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(tapOn(p, "valve" + std::to_string(n)));
}

TEST(s7, TheTankFillsFiveAtATimeUpTo545InsideItsWindowOnGameTime) {
  for (float rate : {1.0f, 0.5f}) {
    SCOPED_TRACE(rate);
    ScenePlay p(kValves);
    p.world.clock().rate = rate;
    EXPECT_EQ(oilHeight(p), 0);
    openValves(p, 1);
    ASSERT_TRUE(p.waitFor([&] { return playing(p, "water"); }));
    const double poured = p.world.clock().time;
    EXPECT_TRUE(emitting(p, "oil"));

    // 0.1 s, then a step of 5 every 0.05 s: 19 steps by 1 s.
    p.runUntil(poured + 1.01);
    EXPECT_EQ(oilHeight(p), 95);
    p.runUntil(poured + 5.5);
    EXPECT_EQ(p.trace.count(R"(log {"text":"end"})"), 0);
    EXPECT_TRUE(playing(p, "water"));
    p.runUntil(poured + 5.6);
    EXPECT_EQ(p.trace.count(R"(log {"text":"end"})"), 1)
        << "109 steps: full 5.55 s after the valve has turned";
    EXPECT_EQ(oilHeight(p), 545);
    EXPECT_FALSE(playing(p, "water"));
    EXPECT_FALSE(emitting(p, "oil"));
    EXPECT_EQ(sounds(p, "hit1"), 1);
    EXPECT_TRUE(emitting(p, "hit1"));
    EXPECT_TRUE(isTweening(p.get("Main Camera"), TweenKind::move));

    // The full oil fills the tank's window (413 x 545 of the picture's 513 x 765, centred) and
    // goes no further.
    SceneObject& oil = p.get("crude_oil");
    const Vec2 size = oil.get<Sprite>().tileSize;
    const Affine tank = p.get("tankBack").worldTransform();
    const Vec3 windowLow = tank.apply({-2.065f, -2.725f, 0}), windowHigh = tank.apply({2.065f, 2.725f, 0});
    const Vec3 oilLow = oil.worldTransform().apply({-size.x / 2, 0, 0});
    const Vec3 oilHigh = oil.worldTransform().apply({size.x / 2, size.y, 0});
    EXPECT_NEAR(oilLow.x, windowLow.x, 1e-3f);
    EXPECT_NEAR(oilLow.y, windowLow.y, 1e-3f);
    EXPECT_NEAR(oilHigh.x, windowHigh.x, 1e-3f);
    EXPECT_NEAR(oilHigh.y, windowHigh.y, 1e-3f);
    p.run(3);
    EXPECT_EQ(oilHeight(p), 545);
  }
}

TEST(s7, TheSecondValveLetsOffSteamWithTheLightBlinkingAndItsOilRunsFourSeconds) {
  ScenePlay p(kValves);
  openValves(p, 2);
  EXPECT_FALSE(p.get("light").get<Animator>().enabled());
  ASSERT_TRUE(p.waitFor([&] { return playing(p, "steam"); }));
  const double opened = p.world.clock().time;
  EXPECT_TRUE(playing(p, "water"));
  EXPECT_TRUE(emitting(p, "oil2"));
  EXPECT_TRUE(emitting(p, "Steam"));
  EXPECT_TRUE(emitting(p, "hit2"));
  EXPECT_EQ(sounds(p, "hit2"), 1);
  EXPECT_TRUE(p.get("light").get<Animator>().enabled());
  SceneObject& cap = p.get("smoke cap");
  EXPECT_TRUE(isTweening(cap, TweenKind::rotate));
  p.run(0.1);
  EXPECT_NEAR(cap.eulerAngles().z, 6, 0.5f) << "rattling between 12 and 0 degrees";

  p.runUntil(opened + 4.05);
  EXPECT_FALSE(emitting(p, "oil2"));
  EXPECT_TRUE(emitting(p, "Steam"));
  EXPECT_TRUE(playing(p, "water")) << "plays on until the level ends";
  openValves(p, 0);
  p.tap("valve3");
  p.run(2);
  EXPECT_FALSE(playing(p, "water"));
}

TEST(s7, TheLightsOwnBlinkingCycleIsDarkForAThirdOfASecondInHalfASecond) {
  ScenePlay p(kValves);
  startRoutine(p.get("s7").get<s7>(), p.get("s7").get<s7>().lightOn());
  const double started = p.world.clock().time;
  for (double cycle : {0.0, 0.5, 1.0}) {
    p.runUntil(started + cycle + 0.15);
    EXPECT_EQ(alpha(p, "light"), 0) << cycle;
    p.runUntil(started + cycle + 0.45);
    EXPECT_EQ(alpha(p, "light"), 1) << cycle;
  }
}

TEST(s7, TheThirdValveCallsShowWinAndNextGrowsInEvenWhenTheHostShellFails) {
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing);
    ScenePlay p(kValves);
    p.world.system<HostShell>().setFailing(failing);
    openValves(p, 3);
    ASSERT_TRUE(p.waitFor([&] { return p.trace.count(R"(log {"text":"scene end"})") == 1; }, 3));
    EXPECT_EQ(
        p.trace.count(failing ? R"(host {"ok":false,"op":"ShowWin"})" : R"(host {"ok":true,"op":"ShowWin"})"),
        1);
    EXPECT_TRUE(emitting(p, "endtask"));
    EXPECT_EQ(sounds(p, "endtask"), 1);
    p.run(0.75);
    EXPECT_EQ(p.get("next").localScale().x, 0.8f);
    ASSERT_TRUE(p.tappable("next"));
    p.world.system<Input>().fingerDown(0, p.screenOf("next"));
    p.engine.stepUntilFrameEnd(ScenePlay::kDt);  // scene 9 is another level's: not loaded here
    EXPECT_EQ(p.world.pendingScene(), 9);
  }
}
