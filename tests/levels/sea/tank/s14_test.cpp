// The offshore tank filling on its own scene file: the valve is offered from the start and takes
// one tap, the oil flows for 3 s of game time, and "next" enters the tanker drive on the sea road.

#include "levels/sea/tank/s14.h"

#include <gtest/gtest.h>

#include "frame/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/render/particles.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;

namespace {

constexpr int kSeaTank = 15;

bool playing(ScenePlay& p, std::string_view sound) { return p.get(sound).get<AudioSource>().isPlaying(); }
bool flowing(ScenePlay& p) { return p.get("oil").get<ParticleEmitter>().isPlaying(); }

}  // namespace

TEST(s14, TheValveIsOfferedFromTheStartAndTakesExactlyOneTap) {
  ScenePlay p(kSeaTank);
  p.frames(1);
  EXPECT_EQ(p.get("pointer").get<Sprite>().color.a, 1);
  ASSERT_TRUE(p.tappable("valve"));
  for (const char* cloud : {"cloud1", "cloud2", "cloud3"})
    EXPECT_TRUE(isTweening(p.get(cloud), TweenKind::move)) << cloud;

  p.tap("valve");
  EXPECT_EQ(p.trace.count(R"(sound {"name":"hit2"})"), 1);
  EXPECT_TRUE(p.get("hit2").get<ParticleEmitter>().isPlaying());
  EXPECT_EQ(p.get("pointer").get<Sprite>().color.a, 0);
  EXPECT_FALSE(p.tappable("valve"));
  p.tap("valve");
  p.world.send(p.get("s14"), "valveBtn");  // a call that does not come through the button
  p.run(2);
  EXPECT_EQ(p.trace.count(R"(sound {"name":"hit2"})"), 1) << "no second burst";
  EXPECT_EQ(p.trace.count(R"(sound {"name":"water"})"), 1) << "one spin, one filling";
}

TEST(s14, TheOilFlowsForThreeSecondsOfGameTimeAfterTheValvesSpin) {
  for (float rate : {1.0f, 0.5f}) {
    SCOPED_TRACE(rate);
    ScenePlay p(kSeaTank);
    p.world.clock().rate = rate;
    p.frames(1);
    const double tapped = p.world.clock().time;
    p.tap("valve");
    ASSERT_TRUE(p.waitFor([&] { return playing(p, "water"); }));
    const double flowed = p.world.clock().time;
    EXPECT_NEAR(flowed - tapped, 1.8, 0.05) << "the valve's two turns";
    EXPECT_TRUE(flowing(p));

    p.runUntil(flowed + 2.95);
    EXPECT_TRUE(playing(p, "water"));
    EXPECT_TRUE(flowing(p));
    EXPECT_EQ(p.get("next").localScale().x, 0.0f);

    p.runUntil(flowed + 3.05);
    EXPECT_FALSE(playing(p, "water"));
    EXPECT_FALSE(flowing(p));
    EXPECT_EQ(p.trace.count(R"(sound {"name":"endtask"})"), 1);
    p.runUntil(flowed + 3.8);
    EXPECT_EQ(p.get("next").localScale().x, 0.5f);
    EXPECT_TRUE(p.tappable("next"));
  }
}

TEST(s14, NextEntersTheTankerDriveWithWrenchCheckSoItShowsTheSeaRoad) {
  GameManager& game = GameManager::Instance();
  const bool wrench = game.wrenchCheck;
  game.wrenchCheck = false;  // as after a land route in the same run
  ScenePlay p(kSeaTank);
  p.frames(1);
  p.tap("valve");
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("next"); }));
  p.tap("next");
  EXPECT_EQ(p.world.sceneIndex(), 7);
  EXPECT_TRUE(game.wrenchCheck);
  EXPECT_EQ(p.get("road").get<Sprite>().picture(), "levels/shared/traffic/road2.svg");
  EXPECT_EQ(p.get("road2").get<Sprite>().picture(), "levels/shared/traffic/road2.svg");
  game.wrenchCheck = wrench;
}
