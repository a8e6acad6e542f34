// The ship voyage on its own scene file: a stone ends it where it is, the end of the voyage
// leads on, and nothing else the ship meets counts.

#include "levels/sea/voyage/s10.h"

#include <gtest/gtest.h>

#include "frame/effects/left_arrow_effect.h"
#include "frame/game_manager.h"
#include "levels/sea/voyage/s10_col.h"
#include "platform/audio/audio_source.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;

namespace {

constexpr SceneIndex kVoyage = SceneIndex::voyage;

// The lane taps that pass every stone: the ship starts in the upper lane.
void steerPastEveryStone(ScenePlay& p) {
  const std::pair<double, const char*> taps[] = {
      {8, "DownBtn"}, {14, "UpBtn"}, {25, "DownBtn"}, {30, "UpBtn"}, {35, "DownBtn"}};
  for (const auto& [at, button] : taps) {
    p.runUntil(at);
    p.tap(button);
  }
}

}  // namespace

TEST(s10, AStoneStopsTheVoyageWhereItIsAndLeavesOnlyReplay) {
  ScenePlay p(kVoyage);
  p.runUntil(10);
  ASSERT_NE(p.world.tryFind("stone2"), nullptr);
  p.runUntil(11);  // nobody steered: the upper-lane stone2 has met the ship
  EXPECT_EQ(p.world.tryFind("stone2"), nullptr) << "the stone that was hit goes";
  EXPECT_EQ(p.trace.count(R"(host {"ok":true,"op":"ShowWin"})"), 1);
  const Vec3 halted = p.get("Main Camera").position();
  EXPECT_FALSE(p.get("UpBtn").get<Button>().tapEnabled);
  EXPECT_FALSE(p.get("DownBtn").get<Button>().tapEnabled);
  EXPECT_FALSE(p.get("shipsound").get<AudioSource>().isPlaying());
  EXPECT_TRUE(p.get("levelfail").get<AudioSource>().isPlaying());
  p.run(35);  // long past the voyage's end: its arrival never comes
  EXPECT_EQ(p.get("Main Camera").position(), halted);
  EXPECT_TRUE(p.tappable("replay"));
  EXPECT_FALSE(p.tappable("next"));
  EXPECT_EQ(p.get("next").localScale().x, 0.0f);
  EXPECT_EQ(p.trace.count(R"(host {"ok":true,"op":"ShowWin"})"), 1) << "one stone, one call";
}

TEST(s10, SteeringPastTheStonesReachesTheEndWhereOnlyNextIsOfferedAndBobs) {
  ScenePlay p(kVoyage);
  steerPastEveryStone(p);
  p.runUntil(39.9);
  EXPECT_TRUE(p.tappable("UpBtn")) << "the voyage lasts as long as the camera's 40 units at one a second";
  p.runUntil(40.2);
  EXPECT_FALSE(p.tappable("UpBtn"));
  EXPECT_FALSE(p.tappable("DownBtn"));
  p.runUntil(43);
  EXPECT_NEAR(p.get("Main Camera").position().x, -47, 1e-3);
  EXPECT_EQ(p.get("controller").localPosition().xy(), (Vec2{-0.4f, -5.92f})) << "the panel has slid away";
  for (int i = 1; i <= 7; ++i)
    EXPECT_NE(p.world.tryFind("stone" + std::to_string(i)), nullptr) << "no stone was hit";
  EXPECT_FALSE(p.tappable("replay"));
  EXPECT_EQ(p.get("next").localScale().x, 0.8f);
  EXPECT_TRUE(p.get("next").get<LeftArrowEffect>().enabled());
  EXPECT_TRUE(isTweening(p.get("next"), TweenKind::move)) << "next bobs once it has grown in";
  EXPECT_FALSE(p.get("shipsound").get<AudioSource>().isPlaying());
  EXPECT_EQ(p.trace.count(R"(sound {"name":"endtask"})"), 1);
  ASSERT_TRUE(p.tappable("next"));
  p.world.system<Input>().fingerDown(0, p.screenOf("next"));
  p.engine.stepUntilFrameEnd(ScenePlay::kDt);  // scene 12 is another level's: not loaded here
  EXPECT_EQ(p.world.pendingScene(), 12);
}

TEST(s10, OnlyStonesMeetingTheShipEndTheVoyage) {
  ScenePlay p(kVoyage);
  // Something else in the ship's way, and a stone in the way of a responder not on the ship.
  SceneObject& buoy = p.world.create("buoy", &p.get("Main Camera"));
  buoy.setLocalPosition({-0.33f, -0.4f, 6});
  buoy.add<BoxCollider>();
  SceneObject& gull = p.world.create("gull", &p.get("Main Camera"));
  gull.setLocalPosition({0, 2.5f, 6});
  gull.add<BoxCollider>().isTrigger = true;
  gull.add<RigidBody>();
  gull.add<s10_col>();
  SceneObject& rock = p.world.create("rock", &p.get("Main Camera"));
  rock.setTag("stones");
  rock.setLocalPosition({0, 2.5f, 6});
  rock.add<BoxCollider>();
  p.runUntil(3);
  EXPECT_NE(p.world.tryFind("rock"), nullptr);
  EXPECT_TRUE(p.tappable("UpBtn"));
  EXPECT_TRUE(isTweening(p.get("Main Camera"), TweenKind::move));
  EXPECT_EQ(p.trace.count(R"(log {"text":"end*******"})"), 0);
}

TEST(s10, AReplayBuildsTheVoyageAfreshAndKeepsTheGameState) {
  GameManager& game = GameManager::Instance();
  const bool wrench = game.wrenchCheck;
  game.wrenchCheck = true;
  game.pipeCount = 4;
  ScenePlay p(kVoyage);
  p.runUntil(12);
  ASSERT_EQ(p.world.tryFind("stone2"), nullptr);
  p.tap("replay");
  EXPECT_EQ(p.trace.count(R"(scene {"index":11})"), 2);
  EXPECT_NE(p.world.tryFind("stone2"), nullptr);
  EXPECT_NEAR(p.get("Main Camera").position().x, -7, 0.05);
  EXPECT_EQ(p.get("replay").localScale().x, 0.0f);
  EXPECT_TRUE(p.tappable("DownBtn"));
  EXPECT_TRUE(game.wrenchCheck);
  EXPECT_EQ(game.pipeCount, 4);
  game.wrenchCheck = wrench;
  game.pipeCount = 0;
}
