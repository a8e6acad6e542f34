// The well site's second phase on its own scene file: the digger digs while the down arrow is
// held and its crusher is inside the dig spot, the cement truck pours at one tap, and the
// digger digs again into the concrete.

#include <gtest/gtest.h>

#include "levels/collision_script.h"
#include "platform/render/animator.h"
#include "platform/tween/tween.h"
#include "tests/levels/land/site/site_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;
using derrick::testing::SitePlay;

namespace {

float scaleY(SitePlay& p, std::string_view name) { return p.get(name).localScale().y; }
float cameraY(SitePlay& p) { return p.get("Main Camera").localPosition().y; }
bool crusherTurns(SitePlay& p) { return p.get("crusher").get<Animator>().enabled(); }

}  // namespace

TEST(s2, TheHoleGrowsOnlyWhileTheArrowIsHeldOnceAPressAndOnlyFromTheCrusherInItsSpot) {
  SitePlay p;
  p.toDigger();
  p.driveOn();
  ASSERT_TRUE(p.waitTappable("DownBtn"));
  EXPECT_NEAR(p.x("digger"), 0.49f, 1e-4f);
  EXPECT_FALSE(p.tappable("UpBtn")) << "the up arrow stays off for the digger";
  EXPECT_FALSE(p.tappable("RightBtn"));
  EXPECT_EQ(p.alpha("LeftBtn"), 0.5f);

  // A quick tap: the rod goes down a little, the crusher is not in the ground yet.
  p.hold("DownBtn", 0.1);
  EXPECT_EQ(scaleY(p, "bighole"), 0);
  EXPECT_FALSE(crusherTurns(p));
  EXPECT_FALSE(s2::holeCheck);

  // Out of its spot, the crusher digs nothing, however long the arrow is held.
  p.get("col").get<BoxCollider>().setEnabled(false);
  p.press("DownBtn");
  p.run(0.5);
  EXPECT_TRUE(s2::holeCheck);
  EXPECT_EQ(scaleY(p, "bighole"), 0);
  EXPECT_FALSE(crusherTurns(p));
  p.lift();
  p.get("col").get<BoxCollider>().setEnabled(true);

  // Held: the first stay in the spot starts the hole and the camera and consumes the press.
  p.press("DownBtn");
  EXPECT_TRUE(s2::holeCheck);
  EXPECT_TRUE(p.playing("drilling1"));
  p.run(1);
  EXPECT_FALSE(s2::holeCheck) << "one contact a press";
  EXPECT_TRUE(crusherTurns(p));
  EXPECT_TRUE(p.streaming("drills2"));
  EXPECT_GT(scaleY(p, "bighole"), 0.15f);
  EXPECT_LT(cameraY(p), 3.18f);
  // Halted by other means, the hole is not started again by the stays that follow.
  pauseTweens(p.get("bighole"));
  const float halted = scaleY(p, "bighole");
  p.run(0.5);
  EXPECT_EQ(scaleY(p, "bighole"), halted);
  resumeTweens(p.get("bighole"));
  p.lift();

  const float hole = scaleY(p, "bighole");
  const float camera = cameraY(p);
  const float rod = p.get("extension rod").localPosition().y;
  p.run(1);
  EXPECT_EQ(scaleY(p, "bighole"), hole) << "released: hole, camera and rod halt";
  EXPECT_EQ(cameraY(p), camera);
  EXPECT_EQ(p.get("extension rod").localPosition().y, rod);
  EXPECT_FALSE(p.playing("drilling1"));
  EXPECT_FALSE(p.streaming("drills2"));

  // Held to the bottom: the rod's 5 s end the dig, though the hole, halted for 0.5 s above, is
  // not full yet; the camera comes back up.
  p.press("DownBtn");
  ASSERT_TRUE(p.waitFor([&] { return p.logs("end2") == 1; }, 5));
  EXPECT_LT(scaleY(p, "bighole"), 1);
  EXPECT_NEAR(p.get("extension rod").localPosition().y, -1.57f, 1e-4f);
  EXPECT_FALSE(p.tappable("DownBtn"));
  EXPECT_EQ(p.alpha("hole"), 0.0f);
  p.lift();
  p.run(5.1);
  EXPECT_NEAR(cameraY(p), 3.18f, 1e-4f);
  EXPECT_TRUE(isTweening(p.get("digger"), TweenKind::move)) << "the digger leaves";
}

TEST(s2, TheRedButtonPoursAtOneTapThenTheDiggerDigsAgainIntoTheConcrete) {
  SitePlay p;
  p.toCement();
  EXPECT_EQ(s2::cementTanker, 2);
  EXPECT_NEAR(p.get("truck").localPosition().x, 2.08f, 1e-4f);
  EXPECT_EQ(p.get("Btn").get<Sprite>().color, lookColor(ButtonLook::red));

  p.tap("Btn");
  EXPECT_FALSE(p.tappable("Btn")) << "one tap, and the button is off";
  EXPECT_EQ(p.get("Btn").get<Sprite>().color, lookColor(ButtonLook::dimmedRed));
  EXPECT_TRUE(isTweening(p.get("tank"), TweenKind::rotate));
  p.tap("Btn");
  p.tap("Btn");
  EXPECT_EQ(p.sounds("cementsound"), 1);
  EXPECT_TRUE(p.playing("cementsound")) << "the pour goes on by itself";

  p.run(1);
  EXPECT_NEAR(p.angle("tank"), 25, 0.01f);
  EXPECT_TRUE(p.streaming("cement"));
  p.run(4.1);
  EXPECT_EQ(scaleY(p, "concrete"), 1);
  EXPECT_FALSE(p.streaming("cement"));
  p.run(1);
  EXPECT_NEAR(p.angle("tank"), 0, 0.01f);
  EXPECT_FALSE(p.playing("cementsound"));

  ASSERT_TRUE(p.waitTappable("DownBtn"));
  EXPECT_EQ(s2::cementTanker, 3);
  EXPECT_NEAR(p.x("digger"), 0.44f, 1e-4f);
  EXPECT_FALSE(s2::holeCheck);
  p.press("DownBtn");
  p.run(1.5);
  EXPECT_GT(scaleY(p, "cementhole"), 0.2f);
  EXPECT_LT(cameraY(p), 3.18f) << "the camera follows this hole too";
  EXPECT_FALSE(p.streaming("drills2")) << "no flying earth in the concrete";
  p.lift();
  p.run(0.3);
  p.hold("DownBtn", 3.6);
  EXPECT_EQ(p.logs("end3"), 1);
  EXPECT_EQ(scaleY(p, "cementhole"), 1);
  EXPECT_EQ(scaleY(p, "bighole"), 1);

  ASSERT_TRUE(p.waitFor([&] { return p.logs("try") == 1; }, 20));
  EXPECT_EQ(s2::cementTanker, 4);
  EXPECT_EQ(p.get("col").tryGet<CollisionScript>(), nullptr) << "the dig spot is done with";
  EXPECT_EQ(p.get("col").tryGet<BoxCollider>(), nullptr);
  EXPECT_EQ(p.get("crusheCol").tryGet<BoxCollider>(), nullptr);
  EXPECT_EQ(p.get("crusheCol").tryGet<RigidBody>(), nullptr);
  p.run(1.05);
  EXPECT_NEAR(p.get("controller").localPosition().y, -12, 1e-4f) << "the board slides away";
}
