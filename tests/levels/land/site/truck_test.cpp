// The well site's first phase on its own scene file: the drilling truck comes in, is driven to
// the spot with the arrows, lowers its boom and drills while the red button is held; every
// entry starts afresh with it.

#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "tests/levels/land/site/site_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;
using derrick::testing::SitePlay;

namespace {

// Scene x values. The spot lies at the smaller x, so the right arrow drives x down from 3.39 to
// 1.28 and the left arrow drives it back up.
constexpr float kStartX = 3.39f;
constexpr float kSpotX = 1.28f;

// Stays true for a move that is paused, so a release that halts the truck and one that stops it
// can be told apart.
bool moving(SitePlay& p, std::string_view name) { return isTweening(p.get(name), TweenKind::move); }
bool wheelsTurn(SitePlay& p) { return isTweening(p.get("tire1"), TweenKind::rotate); }

}  // namespace

TEST(s2, EveryEntryStartsWithTheDrillingTruckAlsoASecondVisitInTheSameRun) {
  SitePlay p;
  p.toDigger();
  // A failed ASSERT inside toDigger() returns only from that helper and the test runs on, so the
  // digger's arrival is checked again here.
  EXPECT_FALSE(p.gm.cranesCheck);
  ASSERT_NE(p.world.tryFind("digger"), nullptr);
  EXPECT_EQ(p.world.tryFind("driller"), nullptr) << "the truck's group is off";

  // What later phases leave behind: the class-wide values and the game state are not reset by a load.
  s2::cementTanker = 4;
  s2::holeCheck = false;
  p.gm.pipeCount = 3;
  p.load(SceneIndex::site);
  p.frames(1);
  EXPECT_TRUE(p.gm.cranesCheck);
  // Each expected value differs from the 4, false and 3 set before the load, so these checks pass
  // only if entering the scene sets them again.
  EXPECT_EQ(s2::cementTanker, 1);
  EXPECT_TRUE(s2::holeCheck);
  EXPECT_EQ(p.gm.pipeCount, 0);
  // tryFind gives null for an inactive object, so the two lookups show which machine's group is
  // switched on; they are the reverse of those before the load.
  ASSERT_NE(p.world.tryFind("driller"), nullptr);
  EXPECT_EQ(p.world.tryFind("digger"), nullptr);
  EXPECT_TRUE(moving(p, "driller"));
  EXPECT_TRUE(p.playing("cranesound"));
  for (const char* button : {"LeftBtn", "RightBtn", "DownBtn", "UpBtn", "Btn"})
    EXPECT_FALSE(buttonReacts(p.world, button)) << button << " is off while the truck comes in";

  ASSERT_TRUE(p.waitTappable("RightBtn"));
  EXPECT_NEAR(p.x("driller"), kStartX, 1e-4f);
  EXPECT_FALSE(p.playing("cranesound"));
  EXPECT_FALSE(wheelsTurn(p));
  EXPECT_TRUE(p.tappable("LeftBtn"));
  for (const char* button : {"DownBtn", "UpBtn", "Btn"}) EXPECT_FALSE(p.tappable(button)) << button;
  EXPECT_EQ(p.alpha("DownBtn"), 0.5f);
  EXPECT_EQ(p.get("Btn").get<Sprite>().color, lookColor(ButtonLook::dimmedRed));
}

TEST(s2, TheLeftArrowAtTheStartDoesNothingAndReadsTheTrucksSceneX) {
  SitePlay p;
  ASSERT_TRUE(p.waitTappable("LeftBtn"));
  p.hold("LeftBtn", 0.5);
  EXPECT_NEAR(p.x("driller"), kStartX, 1e-4f);
  EXPECT_FALSE(moving(p, "driller"));
  EXPECT_FALSE(wheelsTurn(p));

  // Its group moved right under it: at the start in the scene, though short of it locally.
  p.get("drillCrane").setPosition({0.5f, 0, 0});
  // Set after the group has moved, since moving the parent carries the truck along. With the group
  // at 0.5 and unscaled, scene x 3.39 is local x 2.89, so a start check on local x would see the
  // truck as short of its start and begin a move.
  p.get("driller").setPosition({kStartX, 2.32f, 0});
  ASSERT_LT(p.get("driller").localPosition().x, kStartX);
  p.hold("LeftBtn", 0.5);
  EXPECT_NEAR(p.x("driller"), kStartX, 1e-4f);
  EXPECT_FALSE(moving(p, "driller")) << "every move targets scene x: the truck is at its start";
}

TEST(s2, RightDrivesWhileHeldAReleasePausesAndHidesThePointerALeftReleaseStops) {
  SitePlay p;
  ASSERT_TRUE(p.waitTappable("RightBtn"));
  p.press("RightBtn");
  p.run(1.5);
  EXPECT_EQ(p.alpha("pointer1"), 1.0f);
  EXPECT_TRUE(p.playing("cranesound"));
  EXPECT_TRUE(wheelsTurn(p));
  // 1.5 s of the 3 s drive is half of the 2.11 between start and spot, so x is near 2.335; the
  // tolerance allows about 0.04 s of travel.
  EXPECT_NEAR(p.x("driller"), kStartX - (kStartX - kSpotX) * 0.5f, 0.03f);
  p.lift();
  // Read after the lift and compared exactly later: even one more frame of driving would change
  // it.
  const float paused = p.x("driller");
  p.run(1);
  EXPECT_EQ(p.x("driller"), paused);
  EXPECT_EQ(p.alpha("pointer1"), 0.0f);
  EXPECT_FALSE(p.playing("cranesound"));
  EXPECT_TRUE(moving(p, "driller")) << "paused, not stopped";

  p.press("LeftBtn");
  p.run(0.5);
  EXPECT_GT(p.x("driller"), paused) << "back towards the start";
  p.lift();
  EXPECT_FALSE(moving(p, "driller")) << "a left release stops";
  EXPECT_FALSE(wheelsTurn(p));
  const float stopped = p.x("driller");
  p.run(1);
  EXPECT_EQ(p.x("driller"), stopped);
}

TEST(s2, TimeHeldOnTheArrowAddsUpAcrossPressesAndTheSpotSwitchesToTheBoom) {
  SitePlay p;
  ASSERT_TRUE(p.waitTappable("RightBtn"));
  p.hold("RightBtn", 1.5);
  // Two idle seconds between the presses. If they counted, the drive would be over before the
  // second press; only 1.5 + 1.4 = 2.9 s held may count, and the next 0.2 s passes the 3 s mark.
  p.run(2);
  p.press("RightBtn");
  p.run(1.4);
  EXPECT_TRUE(p.tappable("RightBtn")) << "not there yet after 2.9 s held";
  p.run(0.2);
  EXPECT_NEAR(p.x("driller"), kSpotX, 1e-4f) << "3 s held in all";
  EXPECT_EQ(p.logs("end"), 1);
  EXPECT_FALSE(p.tappable("RightBtn"));
  EXPECT_FALSE(p.tappable("LeftBtn"));
  EXPECT_EQ(p.alpha("RightBtn"), 0.5f);
  EXPECT_TRUE(p.tappable("DownBtn"));
  EXPECT_TRUE(p.tappable("UpBtn"));
  EXPECT_EQ(p.alpha("DownBtn"), 1.0f);
  // The finger has been down since before the spot was reached, so this release comes when the
  // arrow is already switched off.
  p.lift();
  EXPECT_NEAR(p.x("driller"), kSpotX, 1e-4f) << "the finger's release after the spot moves nothing";
  EXPECT_FALSE(wheelsTurn(p));
}

TEST(s2, TheBoomGoesDownWhileHeldAndTheRedButtonDrillsFourSecondsHeldInAll) {
  SitePlay p;
  p.driveOn();
  ASSERT_TRUE(p.waitTappable("DownBtn"));
  // A signed angle: the lowered boom turns from -58 up to 0, where plain Euler degrees could read
  // 302.
  auto boom = [&] { return p.angle("part 1"); };
  EXPECT_NEAR(boom(), -58, 0.01f);
  p.hold("DownBtn", 1);
  EXPECT_NEAR(boom(), -29, 1);
  p.run(0.5);
  EXPECT_NEAR(boom(), -29, 1) << "paused on release";
  p.hold("UpBtn", 0.5);
  EXPECT_LT(boom(), -29) << "the up arrow lifts it again";
  // One second covered 29 of the 58 degrees, so the full travel takes 2 s; holding for 2.1 s
  // reaches 0 wherever the up arrow left the boom.
  p.hold("DownBtn", 2.1);
  EXPECT_NEAR(boom(), 0, 0.01f);
  EXPECT_FALSE(p.tappable("DownBtn"));
  EXPECT_FALSE(p.tappable("UpBtn"));
  ASSERT_TRUE(p.tappable("Btn"));
  EXPECT_EQ(p.get("Btn").get<Sprite>().color, lookColor(ButtonLook::red));
  EXPECT_TRUE(moving(p, "drilling pin1")) << "the motor runs";

  // The hole's depth is its local y scale, with 1 as the full depth: 2 of the 4 s held gives 0.5.
  auto hole = [&] { return p.get("hole").localScale().y; };
  p.press("Btn");
  p.run(2);
  EXPECT_NEAR(hole(), 0.5f, 0.02f);
  EXPECT_TRUE(p.playing("drilling2"));
  EXPECT_TRUE(p.streaming("drills"));
  p.lift();
  const float pin = p.get("drillpin").localPosition().y;
  p.run(1);
  EXPECT_NEAR(hole(), 0.5f, 0.02f) << "released: hole and pin halt";
  EXPECT_EQ(p.get("drillpin").localPosition().y, pin);
  EXPECT_FALSE(p.playing("drilling2"));
  p.press("Btn");
  // 2 + 1.9 = 3.9 s held, just short of the end; the following 0.2 s crosses 4 s with the finger
  // still down.
  p.run(1.9);
  EXPECT_LT(hole(), 1);
  p.run(0.2);
  EXPECT_EQ(hole(), 1) << "4 s held in all";
  EXPECT_FALSE(p.tappable("Btn"));
  EXPECT_FALSE(p.playing("drilling2"));
  p.lift();

  p.run(2.1);
  EXPECT_NEAR(p.get("drillpin").localPosition().y, -1.9f, 1e-4f) << "the pin comes up";
  EXPECT_FALSE(moving(p, "drilling pin1"));
  EXPECT_TRUE(moving(p, "driller")) << "and the truck drives off";
  // The same flag that toDigger() waits on: it turns false once the truck's phase is over, and the
  // digger's begins.
  ASSERT_TRUE(p.waitFor([&] { return !p.gm.cranesCheck; }, 4));
  EXPECT_EQ(p.world.tryFind("driller"), nullptr);
  EXPECT_TRUE(moving(p, "digger")) << "the digger comes in";
}
