// The well level's digging: a hole grows only while its arrow is held with the drill inside its
// dig spot, a release freezes the rod, the hole and the camera and silences the digging, the
// left arrow is inert until the first stroke ends and the down arrow from then on, and the stored
// count decides whether the digger's engine sounds as it drives in.

#include <gtest/gtest.h>

#include "frame/game_manager.h"
#include "frame/rating_rule.h"
#include "levels/collision_script.h"
#include "platform/physics/physics.h"
#include "platform/render/animator.h"
#include "platform/services/preferences.h"
#include "platform/tween/tween.h"
#include "tests/levels/land/well/well_play.h"

using namespace derrick;
using derrick::testing::WellPlay;

namespace {

float holeDepth(WellPlay& p, std::string_view hole) { return p.get(hole).localScale().y; }
float rodY(WellPlay& p) { return p.get("extension rod").localPosition().y; }
float cameraY(WellPlay& p) { return p.get("Main Camera").position().y; }

// The drill's contact overlaps the first dig spot's box (both upright).
bool drillInFirstSpot(WellPlay& p) {
  SceneObject& tip = p.get("crusheCol");
  SceneObject& spot = p.get("col1");
  const Vec2 a = tip.get<BoxCollider>().size, b = spot.get<BoxCollider>().size;
  return std::abs(tip.position().x - spot.position().x) <= (a.x + b.x) / 2 &&
         std::abs(tip.position().y - spot.position().y) <= (a.y + b.y) / 2;
}

}  // namespace

TEST(s5, AHoleGrowsOnlyWhileItsArrowIsHeldWithTheDrillInsideItsSpot) {
  WellPlay p;
  p.arrive();
  const float rodAtStart = rodY(p);
  const float cameraAtStart = cameraY(p);

  // Held before the drill reaches the ground: only the rod goes down.
  p.hold("DownBtn", 0.5);
  EXPECT_LT(rodY(p), rodAtStart - 0.4f);
  EXPECT_FALSE(drillInFirstSpot(p));
  EXPECT_FLOAT_EQ(holeDepth(p, "hole1"), 0.02f);
  EXPECT_FLOAT_EQ(cameraY(p), cameraAtStart);
  EXPECT_EQ(p.sounds("drilling1"), 0);

  // Held on: the hole starts to grow once the drill is in its spot, and the camera follows.
  p.press("DownBtn");
  ASSERT_TRUE(p.wait(
      "the hole grows", [&] { return holeDepth(p, "hole1") > 0.02f; }, 2));
  EXPECT_TRUE(drillInFirstSpot(p));
  p.run(1);
  EXPECT_LT(cameraY(p), cameraAtStart - 0.5f);
  EXPECT_TRUE(p.sounding("drilling1"));
  EXPECT_TRUE(p.effect("drills2"));
  EXPECT_TRUE(p.get("crusher").get<Animator>().enabled());

  // Let go: rod, hole and camera stand still where they are, the digging falls silent.
  p.lift();
  const float depth = holeDepth(p, "hole1"), rod = rodY(p), camera = cameraY(p);
  p.run(1);
  EXPECT_FLOAT_EQ(holeDepth(p, "hole1"), depth);
  EXPECT_FLOAT_EQ(rodY(p), rod);
  EXPECT_FLOAT_EQ(cameraY(p), camera);
  EXPECT_FALSE(p.sounding("drilling1"));
  EXPECT_FALSE(p.effect("drills2"));

  // Pressed again: they go on from there, and the time held before counts.
  p.press("DownBtn");
  p.run(0.5);
  EXPECT_GT(holeDepth(p, "hole1"), depth);
  EXPECT_LT(rodY(p), rod);
  EXPECT_LT(cameraY(p), camera);
  EXPECT_TRUE(p.wait(
      "the first stroke ends", [&] { return p.called("DownBtnCheck"); }, 5));
  EXPECT_NEAR(holeDepth(p, "hole1"), 1, 1e-4f) << "the whole hole, dug in 4 s of holding inside its spot";
  EXPECT_NEAR(rodY(p), -1.42f, 1e-4f);
  EXPECT_NEAR(cameraY(p), -1.25f, 0.05f);
  p.lift();
}

TEST(s5, TheLeftArrowIsInertUntilTheFirstStrokeEndsAndTheDownArrowFromThenOn) {
  WellPlay p;
  p.arrive();
  EXPECT_EQ(p.alpha("LeftBtn"), 0.5f);
  EXPECT_FALSE(p.tappable("LeftBtn"));
  p.press("DownBtn");
  p.run(2);
  p.down(1, p.centreOf("LeftBtn"));  // a second finger on the inert arrow
  p.up(1);
  EXPECT_FALSE(isTweening(p.get("crusher"), TweenKind::rotate));
  EXPECT_EQ(p.callsOf("LeftBtn"), 0);
  EXPECT_FLOAT_EQ(holeDepth(p, "hole2"), 0.02f);

  ASSERT_TRUE(p.wait(
      "the first stroke ends", [&] { return p.called("DownBtnCheck"); }, 5));
  // The finger stays on the down arrow: the spot does not answer again, the camera stays put.
  const float camera = cameraY(p);
  const int drilling = p.sounds("drilling1");
  p.run(1);
  EXPECT_FLOAT_EQ(cameraY(p), camera);
  EXPECT_EQ(p.sounds("drilling1"), drilling);
  EXPECT_FALSE(p.sounding("drilling1"));
  p.lift();
  EXPECT_EQ(p.callsOf("DownUp"), 0) << "the stroke's end switched the arrow off under the finger";

  EXPECT_FALSE(p.tappable("DownBtn"));
  EXPECT_EQ(p.alpha("DownBtn"), 0.5f);
  EXPECT_TRUE(p.tappable("LeftBtn"));
  EXPECT_EQ(p.alpha("LeftBtn"), 1);
  EXPECT_EQ(p.alpha("rod2"), 1);
  SceneObject& first = p.get("col1");
  EXPECT_EQ(first.tryGet<CollisionScript>(), nullptr);
  EXPECT_EQ(first.tryGet<BoxCollider>(), nullptr);
  EXPECT_EQ(first.tryGet<RigidBody>(), nullptr);
  const BoxCollider& second = p.get("col2").get<BoxCollider>();
  EXPECT_TRUE(second.enabled());
  EXPECT_TRUE(second.isTrigger);
  EXPECT_EQ(p.logs("end1"), 1);
  p.run(0.5);
  EXPECT_FALSE(p.get("crusher").get<Animator>().enabled()) << "the drill rests between the strokes";

  const float rod = rodY(p);
  p.hold("DownBtn", 1);
  EXPECT_FLOAT_EQ(rodY(p), rod);
}

TEST(s5, TheSecondStrokeDigsIntoTheOilWhileHeldThenTheDiggerLeavesAndTheArrowsSlideAway) {
  WellPlay p;
  p.arrive();
  p.stroke("DownBtn", "DownBtnCheck");
  p.waitTappable("LeftBtn");
  p.hold("LeftBtn", 1);
  const float depth = holeDepth(p, "hole2"), camera = cameraY(p);
  EXPECT_GT(depth, 0.05f);
  EXPECT_LT(camera, -1.3f) << "the camera goes on down";
  EXPECT_NEAR(p.get("crusher").localEulerAngles().z, 360 - 50.75f, 0.01f) << "swung in the first second";
  p.run(1);
  EXPECT_FLOAT_EQ(holeDepth(p, "hole2"), depth);
  EXPECT_FLOAT_EQ(cameraY(p), camera);
  EXPECT_FALSE(p.sounding("drilling1"));

  p.stroke("LeftBtn", "LeftBtnCheck");
  EXPECT_NEAR(cameraY(p), -3.2f, 0.1f);
  EXPECT_FALSE(p.tappable("LeftBtn"));
  EXPECT_EQ(p.alpha("LeftBtn"), 0.5f);
  p.run(0.5);
  EXPECT_NEAR(holeDepth(p, "hole2"), 1, 1e-4f)
      << "the hole's growth outlasts the stroke by the time it took to start";

  ASSERT_TRUE(p.wait(
      "the digger leaves", [&] { return p.called("diggerOut"); }, 12));
  EXPECT_EQ(p.alpha("rod2"), 0);
  EXPECT_NEAR(cameraY(p), 3.18f, 1e-4f) << "back up with the rod";
  EXPECT_FALSE(p.get("crusher").get<Animator>().enabled());
  EXPECT_TRUE(p.sounding("cranesound"));
  ASSERT_TRUE(p.wait(
      "the digger stops", [&] { return p.called("machineStops"); }, 4));
  EXPECT_FALSE(p.sounding("cranesound"));
  EXPECT_NEAR(p.get("digger").position().x, 14, 1e-4f);
  EXPECT_TRUE(p.wait(
      "the panel comes", [&] { return p.called("shwPopUp"); }, 2));
  EXPECT_NEAR(p.get("controller").localPosition().y, -12, 1e-4f) << "the arrows slid away";
}

// The digger's engine sounds as it drives in after an odd number of earlier completions only.
TEST(s5, TheStoredCountIsReadAtTheStartAndAnOddOneStartsTheEngineAsTheDiggerDrivesIn) {
  for (const int stored : {0, 1, 2, 7}) {
    SCOPED_TRACE(stored);
    WellPlay p;
    if (stored != 0) p.world.system<Preferences>().setInt(kRateUsCheckKey, stored);
    p.run(1);
    EXPECT_EQ(GameManager::Instance().currentaddnumber, stored);
    EXPECT_EQ(p.sounding("cranesound"), stored % 2 != 0);
    p.arrive();
    EXPECT_FALSE(p.sounding("cranesound")) << "silent once it has arrived";
  }
}
