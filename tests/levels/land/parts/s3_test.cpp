// The third land level on its own scene file, played with a finger: the parts snap onto their
// outlines only from strictly within 1.4, only the part and the bolt now offered react, a contact
// while the wrench rocks counts for nothing, and a second visit starts again from the first part.

#include "levels/land/parts/s3.h"

#include <string>

#include <gtest/gtest.h>

#include "frame/game_manager.h"
#include "levels/collision_script.h"
#include "levels/land/parts/s3_drag.h"
#include "platform/physics/physics.h"
#include "platform/ui/sprite.h"
#include "tests/frame/margin_bounds.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::exactlyAway;
using derrick::testing::forEachPointExactlyAway;
using derrick::testing::ScenePlay;

namespace {

std::string part(int n) { return "part" + std::to_string(n); }
// The bolts' objects are called "col1", "col2" and so on in the scene.
std::string bolt(int n) { return "col" + std::to_string(n); }

// The scene play is new for each test, but GameManager is a singleton, so its counters outlive
// both the fixture and a scene change. They mean something only once the level's start has set
// them.
struct Land3 : ::testing::Test {
  ScenePlay p{SceneIndex::parts, /*traceCalls=*/true};
  GameManager& gm = GameManager::Instance();

  float alpha(const std::string& name) { return p.get(name).get<Sprite>().color.a; }
  int order(const std::string& name) { return p.get(name).get<Sprite>().sortingOrder; }
  int sounds(const std::string& name) { return p.sounds(name); }

  void placePart(int n) {
    // A fatal failure here leaves only this helper: the calling test goes on, and later steps may
    // fail as a consequence. The first message is the one to read.
    ASSERT_TRUE(p.waitDraggable(part(n))) << part(n) << " is never offered";
    p.dragOnto(part(n), part(n) + "a");
  }
  // Starts at part 1 and goes in order, because a part gets its handle only after the one before
  // it is in. Call it on a freshly started level; a part already placed would never be offered
  // again.
  void assemble(int upTo = s3::kParts) {
    for (int n = 1; n <= upTo; ++n) placePart(n);
  }
  // Drags the wrench towards the bolt until it is taken; returns the game time of the contact.
  double turnBolt(int n) {
    // EXPECT, not ASSERT: gtest's fatal checks need a function returning void, and this one
    // returns a time.
    EXPECT_TRUE(p.waitDraggable("wrench"));
    const Vec3 onto = p.centreOf(bolt(n)) - p.centreOf("wrench");
    p.press("wrench");
    // Up to 30 steps, cut short when the wrench loses its handle, which is the sign of the
    // contact. The time is read before the finger lifts, so callers can measure the rocking and
    // the return from it.
    p.moveBy(onto, 30, [&] { return p.get("wrench").tryGet<s3_drag>() == nullptr; });
    const double at = p.now();
    p.lift();
    return at;
  }
  void expectWrenchAt(Vec2 want, const char* what = "") {
    const Vec3 at = p.get("wrench").localPosition();
    EXPECT_NEAR(at.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(at.y, want.y, 1e-5f) << what;
  }
};

}  // namespace

TEST_F(Land3, APartExactlyFourteenTenthsFromItsOutlineStaysHeldAndGoesHomeWhenLetGo) {
  ASSERT_TRUE(p.waitDraggable("part1"));
  // The counter names the part now offered, not the number placed: 1 before anything is done, and
  // 17 after the sixteenth part. colCount works the same way for the bolts, and stays 0 until they
  // begin.
  EXPECT_EQ(gm.partCount, 1);
  EXPECT_EQ(gm.colCount, 0);
  SceneObject& skid = p.get("part1");
  SceneObject& outline = p.get("part1a");
  const Vec3 home = skid.position();
  const Vec3 shown = outline.position();

  p.press("part1");
  EXPECT_EQ(alpha("part1a"), 0.5f) << "the outline shows half while the part is held";
  EXPECT_EQ(order("part1"), 60);
  EXPECT_EQ(sounds("downsound"), 1);
  p.moveBy(Vec3{-3, 0.5f, 0} - p.fingerAt(), 10);  // magnitudes of 2..4: every bound exists exactly
  s3_drag& handle = skid.get<s3_drag>();
  // The finger's present place, so each touchDrag repeats the snap test without moving the part.
  const Touch still{0, p.finger.toScreen(p.fingerAt())};
  handle.touchDrag(still);
  const Vec3 a = skid.position();
  // The outline is carried round the held part. ASSERT inside the lambda ends only that one call,
  // so the remaining points are still tried.
  forEachPointExactlyAway(a, s3_drag::kMargin, [&](Vec3 b, const std::string& where) {
    outline.setPosition(b);
    handle.touchDrag(still);
    ASSERT_EQ(skid.position(), a);
    EXPECT_NE(skid.tryGet<s3_drag>(), nullptr) << where;
  });
  // Back to its place in the scene, or the release and the second hold below would start from the
  // last point tried.
  outline.setPosition(shown);
  const float pulse = skid.localScale().x;
  p.frames(10);
  EXPECT_EQ(skid.localScale().x, pulse) << "the pulse stands still under the finger";

  p.lift();
  EXPECT_EQ(skid.position(), home);
  EXPECT_EQ(alpha("part1a"), 0.0f);
  EXPECT_EQ(order("part1"), 30);
  // Two frames give the resumed pulse time to change the scale, which stood still during the hold.
  p.frames(2);
  EXPECT_NE(skid.localScale().x, pulse) << "the pulse runs again";
  EXPECT_EQ(gm.partCount, 1);
  EXPECT_EQ(sounds("voice*"), 0);

  // A hair closer than 1.4 in x, and it snaps in while still held.
  p.press("part1");
  p.moveBy(Vec3{-3, 0.5f, 0} - p.fingerAt(), 10);
  SceneObject& held = p.get("part1");
  // One step first, so that the position read next is the one the handle itself gives the part
  // under this finger.
  held.get<s3_drag>().touchDrag({0, p.finger.toScreen(p.fingerAt())});
  const Vec3 at = held.position();
  // With the part at x = -3 the outline stands at about -3 + 1.4 - 0.0001 = -1.6001 on the same y,
  // 1.3999 away and so just inside the margin.
  outline.setPosition({exactlyAway(at.x, s3_drag::kMargin, +1) - 1e-4f, at.y, 0});
  // This step removes the handle, which is why it is fetched anew here and only looked for with
  // tryGet afterwards.
  held.get<s3_drag>().touchDrag({0, p.finger.toScreen(p.fingerAt())});
  EXPECT_EQ(held.tryGet<s3_drag>(), nullptr);
  EXPECT_EQ(held.tryGet<BoxCollider>(), nullptr);
  EXPECT_EQ(alpha("part1"), 0.0f);
  EXPECT_EQ(alpha("part1a"), 1.0f);
  EXPECT_EQ(outline.parent(), &p.get("parts"));
  p.lift();
  ASSERT_TRUE(p.waitDraggable("part2", 1)) << "the outline grows in 0.5 s, then the next part is offered";
  EXPECT_EQ(gm.partCount, 2);
  EXPECT_EQ(outline.localScale().x, 1.0f);
  EXPECT_EQ(outline.localEulerAngles().z, 0.0f) << "its rocking stopped upright";
}

TEST_F(Land3, OnlyThePartNowOfferedReactsAndPart15BringsItsFootWithIt) {
  ASSERT_TRUE(p.waitDraggable("part1"));
  const Vec3 second = p.get("part2").position();
  // The full way onto its own outline, so only the missing handle can be what keeps part 2 from
  // snapping in.
  p.dragOnto("part2", "part2a");
  EXPECT_EQ(p.get("part2").position(), second) << "a part not yet offered has no handle";
  EXPECT_EQ(alpha("part2a"), 0.0f);
  EXPECT_EQ(sounds("downsound"), 0);
  EXPECT_EQ(gm.partCount, 1);

  placePart(1);
  ASSERT_TRUE(p.waitDraggable("part2"));
  const Vec3 placed = p.get("part1").position();
  EXPECT_EQ(p.get("part1").tryGet<BoxCollider>(), nullptr);
  p.drag("part1", {1, 1, 0});
  EXPECT_EQ(p.get("part1").position(), placed) << "a placed part takes no more touches";
  for (int n = 3; n <= s3::kParts; ++n) EXPECT_EQ(p.get(part(n)).tryGet<s3_drag>(), nullptr) << part(n);

  // Stops at 14 so that the foot, a separate object, can be seen hidden before part 15 is placed
  // and shown after it.
  for (int n = 2; n <= 14; ++n) placePart(n);
  ASSERT_TRUE(p.waitDraggable("part15"));
  EXPECT_EQ(alpha("part15a (1)"), 0.0f);
  placePart(15);
  EXPECT_EQ(alpha("part15a"), 1.0f);
  EXPECT_EQ(alpha("part15a (1)"), 1.0f) << "the downpipe's foot shows with it";
  placePart(16);
  ASSERT_TRUE(p.waitDraggable("wrench"));
  EXPECT_EQ(gm.partCount, 17);
  expectWrenchAt(s3::kWrench.home);
}

TEST_F(Land3, OnlyTheBoltNowOfferedTakesTheWrenchAndAShortDropSpringsHome) {
  assemble();
  ASSERT_TRUE(p.waitDraggable("wrench"));
  EXPECT_EQ(alpha("pointer1"), 1.0f);
  EXPECT_TRUE(p.get("col1").get<BoxCollider>().enabled());
  EXPECT_TRUE(p.get("col1").get<BoxCollider>().isTrigger);
  // A bolt waiting for its turn has its collider off, so the wrench cannot touch it at all.
  for (int n = 2; n <= s3::kBolts; ++n) EXPECT_FALSE(p.get(bolt(n)).get<BoxCollider>().enabled()) << bolt(n);

  p.dragOnto("wrench", "col5");
  expectWrenchAt(s3::kWrench.home, "bolt 5 is not offered yet: back home");
  EXPECT_EQ(order("wrench"), 50);
  EXPECT_TRUE(isTweening(p.get("wrench"), TweenKind::scale)) << "and pulsing again";
  // The first bolt is still the one on offer: the drop on bolt 5 neither counted nor moved the
  // turn on.
  EXPECT_EQ(gm.colCount, 1);
  EXPECT_EQ(sounds("wrenchsound"), 0);

  turnBolt(1);
  expectWrenchAt(s3::kBoltAt[0], "on the bolt as soon as it touched it");
  EXPECT_EQ(p.get("col1").tryGet<BoxCollider>(), nullptr);
  EXPECT_EQ(p.get("col1").tryGet<RigidBody>(), nullptr);
  EXPECT_EQ(alpha("pointer1"), 0.0f);
  // A miss puts the order back to 50; here the handle is already gone when the finger lifts, so
  // the lifted 60 stays.
  EXPECT_EQ(order("wrench"), 60) << "the release after the contact reaches no handle";
  EXPECT_EQ(sounds("wrenchsound"), 1);

  ASSERT_TRUE(p.waitDraggable("wrench", 5));
  p.frames(1);  // the new handle reads home and order when it starts
  EXPECT_EQ(gm.colCount, 2);
  EXPECT_EQ(p.get("wrench").get<s3_drag>().sort_ord, 60) << "the new handle keeps the lift's order";
  EXPECT_TRUE(p.get("col2").get<BoxCollider>().enabled());
}

TEST_F(Land3, AContactWhileTheWrenchRocksIsIgnoredAndTheNextBoltWaitsForItsReturn) {
  assemble();
  const double contact = turnBolt(1);
  // Well inside the rocking, and the angle check proves it; without that the second contact would
  // test nothing.
  p.runUntil(contact + 0.9);
  EXPECT_NE(p.get("wrench").localEulerAngles().z, 0.0f) << "it rocks";
  // The bolt's responder hears the wrench again while it rocks on it.
  p.get("col1").get<CollisionScript>().triggerEnter(p.get("wrench"));
  EXPECT_EQ(sounds("wrenchsound"), 1);

  // The whole round takes 3.5 s from the contact. At 3.45 s the wrench must still be without a
  // handle, and the wait that follows allows up to 3.65 s.
  p.runUntil(contact + 2 + 0.5 + 1 - 0.05);
  EXPECT_FALSE(p.draggable("wrench")) << "on its way home, nothing is offered";
  ASSERT_TRUE(p.waitDraggable("wrench", 0.2));
  EXPECT_NEAR(p.world.clock().time, contact + 3.5, 2 * ScenePlay::kDt);
  expectWrenchAt(s3::kWrench.home);
  EXPECT_EQ(p.get("wrench").localEulerAngles().z, 0.0f);
  // Longer than a whole round, so had the second contact at 0.9 s started one of its own, its
  // stopWrench and particles calls would have shown up by now.
  p.run(4);
  EXPECT_EQ(p.callsOf("stopWrench"), 1);
  EXPECT_EQ(p.callsOf("particles"), 1);
  EXPECT_EQ(gm.colCount, 2) << "one bolt done, the second offered";
}

// Both visits run in one process with the same GameManager, so the second begins with the counters
// of the first unless the level's start clears them.
TEST_F(Land3, TheFifthBoltEndsTheLevelAndASecondVisitPlaysItAllAgain) {
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    assemble();
    for (int n = 1; n <= s3::kBolts; ++n) turnBolt(n);
    ASSERT_TRUE(p.waitFor([&] { return p.tappable("next"); }, 10));
    // The trace is not emptied between visits, so the line is found once after the first and twice
    // after the second.
    EXPECT_EQ(p.trace.count(R"(log {"text":"end scene"})"), visit);
    EXPECT_EQ(gm.partCount, 17);
    // Five bolts done, and the counter stands one past the last, as partCount does with 17 for 16
    // parts.
    EXPECT_EQ(gm.colCount, 6);
    expectWrenchAt(s3::kWrenchGone);
    EXPECT_FALSE(p.draggable("wrench"));
    p.run(1);
    EXPECT_EQ(p.get("next").localScale().x, 0.7f);
    p.tap("next");
    EXPECT_EQ(p.world.sceneIndex(), buildIndex(SceneIndex::pump));
    // "next" leads to the pump, so the test itself loads the parts scene again; the frame after it
    // lets the level's start run before the counters are read.
    p.load(SceneIndex::parts);
    p.frames(1);
    EXPECT_EQ(gm.partCount, 0) << "the start sets both counters back";
    EXPECT_EQ(gm.colCount, 0);
  }
}
