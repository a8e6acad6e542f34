// The tanker filling on its own scene file: the valve waits for the tanker and takes one tap,
// the oil pours for 4 s of game time, and "next" leads on to the delivery.

#include "levels/shared/tanker/s8.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/render/particles.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;

namespace {

// Plays the filling scene and follows one chain: the tanker drives in, the valve is offered, its
// spin starts the oil, and the end of the oil brings the effects and "next". One test attacks the
// valve's single tap from both the button and a direct call, before and after the offer. The other
// measures the chain on the game clock, taking each check's time from the moment the previous step
// was seen to happen.
constexpr int kTankerFilling = 9;

float alpha(ScenePlay& p, std::string_view name) { return p.get(name).get<Sprite>().color.a; }
bool playing(ScenePlay& p, std::string_view sound) { return p.get(sound).get<AudioSource>().isPlaying(); }
bool pouring(ScenePlay& p) { return p.get("oil").get<ParticleEmitter>().isPlaying(); }

}  // namespace

TEST(s8, TheValveTakesNoTapWhileTheTankerDrivesAndExactlyOneWhenItHasStopped) {
  ScenePlay p(kTankerFilling);
  p.runUntil(1.5);
  ASSERT_TRUE(isTweening(p.get("tanker"), TweenKind::move)) << "still driving in";
  EXPECT_TRUE(playing(p, "cranesound"));
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(isTweening(p.get("tire" + std::to_string(n)), TweenKind::rotate));
  EXPECT_EQ(alpha(p, "pointer"), 0);
  EXPECT_FALSE(p.tappable("valve"));
  p.tap("valve");
  p.world.send(p.get("s8"), "tapValve");  // a call that does not come through the button
  EXPECT_FALSE(isTweening(p.get("valve"), TweenKind::rotate));

  p.runUntil(3.05);
  EXPECT_NEAR(p.get("tanker").localPosition().x, 0.23f, 1e-5);
  EXPECT_NEAR(p.get("tanker").localPosition().y, -0.51f, 1e-5);
  EXPECT_FALSE(playing(p, "cranesound"));
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(tweenCount(p.get("tire" + std::to_string(n))), 0u);
  EXPECT_EQ(alpha(p, "pointer"), 1);
  ASSERT_TRUE(p.tappable("valve"));

  p.tap("valve");
  EXPECT_EQ(alpha(p, "pointer"), 0);
  EXPECT_FALSE(p.tappable("valve"));
  EXPECT_TRUE(isTweening(p.get("valve"), TweenKind::rotate));
  p.tap("valve");
  p.world.send(p.get("s8"), "tapValve");
  // Two seconds outlast the valve's 1.8 s spin, so a second spin let in by the repeated tap or
  // call would have started the water again by now.
  p.run(2);
  EXPECT_EQ(p.trace.count(R"(sound {"name":"water"})"), 1) << "one tap, one spin, one filling";
  EXPECT_FALSE(isTweening(p.get("valve"), TweenKind::rotate));
  EXPECT_FALSE(p.tappable("valve"));
}

TEST(s8, TheOilPoursForFourSecondsOfGameTimeAfterTheValvesSpinThenNextLeadsToTheDelivery) {
  // Game time runs at half speed in the second pass, yet the same figures must hold. A pour timed
  // in real seconds would stop after only 2 s of game time there and fail the check at 3.95.
  for (float rate : {1.0f, 0.5f}) {
    SCOPED_TRACE(rate);
    ScenePlay p(kTankerFilling);
    p.world.clock().rate = rate;
    ASSERT_TRUE(p.waitFor([&] { return p.tappable("valve"); }));
    const double tapped = p.world.clock().time;
    p.tap("valve");
    ASSERT_TRUE(isTweening(p.get("valve"), TweenKind::rotate));
    ASSERT_TRUE(p.waitFor([&] { return playing(p, "water"); }));
    const double poured = p.world.clock().time;
    EXPECT_NEAR(poured - tapped, 1.8, 0.05) << "the valve's two turns";
    EXPECT_TRUE(pouring(p));

    // The checks at 3.95 and 4.05 close in on the end of the pour: everything still runs just
    // before 4 s, and it has all stopped just after.
    p.runUntil(poured + 3.95);
    EXPECT_TRUE(playing(p, "water"));
    EXPECT_TRUE(pouring(p));
    EXPECT_EQ(p.get("next").localScale().x, 0.0f);
    EXPECT_EQ(p.trace.count(R"(sound {"name":"hit2"})"), 0);

    p.runUntil(poured + 4.05);
    EXPECT_FALSE(playing(p, "water"));
    EXPECT_FALSE(pouring(p));
    EXPECT_EQ(p.trace.count(R"(sound {"name":"hit2"})"), 1);
    EXPECT_TRUE(p.get("hit2").get<ParticleEmitter>().isPlaying());
    // Any one of the eight voices may be the one that plays, so their counts are added up. A total
    // of 1 rules out both silence and two cheers.
    int cheers = 0;
    for (int n = 1; n <= 8; ++n)
      cheers += p.trace.count(R"(sound {"name":"voice)" + std::to_string(n) + R"("})");
    EXPECT_EQ(cheers, 1);
    EXPECT_EQ(p.trace.count(R"(sound {"name":"endtask"})"), 1);

    // By 0.8 s after the pour "next" must have grown from 0 to its full scale of 0.8.
    p.runUntil(poured + 4.8);
    EXPECT_EQ(p.get("next").localScale().x, 0.8f);
    ASSERT_TRUE(p.tappable("next"));
    p.world.system<Input>().fingerDown(0, p.screenOf("next"));
    p.engine.stepUntilFrameEnd(ScenePlay::kDt);  // scene 10 is another level's: not loaded here
    EXPECT_EQ(p.world.pendingScene(), 10);
  }
}
