// The fourth sea level on its own scene file, played with a finger through its five stages: only
// the object now offered reacts, a new part snaps in only from strictly within 1.0, a contact
// while the wrench rocks counts for nothing, the host shell hears of the win once (and the level
// ends whether it answers or not), and every visit starts from the first fixing.

#include "levels/sea/repair/s13.h"

#include <string>

#include <gtest/gtest.h>

#include "frame/game_manager.h"
#include "levels/sea/repair/s13_drag.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/services/host_shell.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "tests/frame/margin_bounds.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::exactlyAway;
using derrick::testing::forEachPointExactlyAway;
using derrick::testing::ScenePlay;

namespace {

// Plays the repair scene through its five stages: the wrench loosens three fixings, five old parts
// are tapped out, five new ones are dragged onto their outlines, three screws go into their holes
// and the wrench tightens them. Each stage has a fixture helper that waits for the level to offer
// an object before using it, and a test calls them in that order to reach the stage it looks at.
// The level's progress lives in static counters and in a flag of the GameManager singleton, which
// outlive a scene, so the last test checks that a new visit sets them again.
std::string numbered(const char* base, int n) { return base + std::to_string(n); }

// gtest builds this anew for each test, and with it the loaded scene and the trace; the level's
// static counters are not part of it and keep their values between tests.
struct Sea4 : ::testing::Test {
  ScenePlay p{SceneIndex::repair, /*traceCalls=*/true};
  GameManager& gm = GameManager::Instance();

  float alpha(const std::string& name) { return p.get(name).get<Sprite>().color.a; }
  int order(const std::string& name) { return p.get(name).get<Sprite>().sortingOrder; }
  int lines(const std::string& line) { return p.trace.count(line); }
  // The quotes around the text are part of the match, so "fixed" does not also count "pipe
  // fixed*******" or "screw fixed".
  int logs(const std::string& text) { return lines("log {\"text\":\"" + text + "\"}"); }
  // Compares x and y in the parent's space and leaves z out, since dragged objects change their
  // depth.
  void expectAt(const std::string& name, Vec2 want, const char* what = "") {
    const Vec3 at = p.get(name).localPosition();
    EXPECT_NEAR(at.x, want.x, 1e-5f) << name << " " << what;
    EXPECT_NEAR(at.y, want.y, 1e-5f) << name << " " << what;
  }

  // Drags the held object towards the target until it is taken; the game time of the contact.
  double dragUntilTaken(const std::string& name, const std::string& target) {
    // EXPECT because the function returns a value; a name that is never offered is reported here
    // and the drag is tried all the same.
    EXPECT_TRUE(p.waitDraggable(name)) << name << " is never offered";
    const Vec3 onto = p.centreOf(target) - p.centreOf(name);
    p.press(name);
    // Being taken removes the handle and ends the move early. If the target never takes the
    // object, the move runs out and a time is returned without any failure, so tests confirm the
    // contact by its log line or by the next stage.
    p.moveBy(onto, 30, [&] { return p.get(name).tryGet<s13_drag>() == nullptr; });
    const double at = p.now();
    p.lift();
    return at;
  }
  // The wrench loses its handle at each contact and gets a new one later, so every pass first
  // waits until it can be dragged again.
  void loosenAll() {
    for (int n = 1; n <= 3; ++n) dragUntilTaken("wrench", numbered("part", n));
  }
  // A failed wait leaves only this helper; the test that called it carries on.
  void tapOut(int n) {
    ASSERT_TRUE(p.waitFor([&] { return p.tappable(numbered("part", n)); }, 10)) << "part" << n;
    p.tap(numbered("part", n));
  }
  // Parts 1 to 3 are the fixings, so the old parts to throw out are numbered 4 to 8, and the level
  // accepts them only in that order.
  void clearOut() {
    for (int n = 4; n <= 8; ++n) tapOut(n);
  }
  // An outline carries its part's name with an "a" added, as part11 and part11a.
  void placeNew(int n) {
    ASSERT_TRUE(p.waitDraggable(s13::newPart(n))) << s13::newPart(n);
    p.dragOnto(s13::newPart(n), s13::newPart(n) + "a");
  }
  void fitAll() {
    for (int n = 1; n <= 5; ++n) placeNew(n);
  }
  // Screw and hole share their number, as a screw is taken only by its own hole.
  void screwAll() {
    for (int n = 1; n <= 3; ++n) dragUntilTaken(numbered("part_", n), numbered("col", n));
  }
  // The targets are the holes' colliders again, this time touched by the wrench.
  void tightenAll() {
    for (int n = 1; n <= 3; ++n) dragUntilTaken("wrench", numbered("col", n));
  }
};

}  // namespace

// Covers one fixing from offer to finish, with a wrong target first: a fixing whose collider is
// off gives no contact, so the wrench goes home and the counter stays.
TEST_F(Sea4, TheWrenchTakesOnlyTheFixingNowOfferedAndMarksIt) {
  ASSERT_TRUE(p.waitDraggable("wrench", 2));
  p.frames(1);
  EXPECT_TRUE(gm.wrenchCheck);
  EXPECT_EQ(s13::screwCheck, 1);
  EXPECT_TRUE(p.get("part1").get<BoxCollider>().enabled());
  EXPECT_TRUE(p.get("part1").get<BoxCollider>().isTrigger);
  EXPECT_FALSE(p.get("part2").get<BoxCollider>().enabled());
  EXPECT_FALSE(p.get("part3").get<BoxCollider>().enabled());
  for (int n = 4; n <= 8; ++n) EXPECT_FALSE(p.tappable(numbered("part", n))) << "old part " << n;

  p.press("wrench");
  EXPECT_EQ(alpha("pointer1"), 1.0f);
  EXPECT_EQ(lines(R"(sound {"name":"downsound"})"), 1);
  // Measured from the finger and not from the wrench's centre, because from the press on it is the
  // finger that moves.
  p.moveBy(p.centreOf("part3") - p.fingerAt());
  EXPECT_EQ(logs("pipe fixed*******"), 0) << "fixing 3 is not offered yet";
  p.lift();
  expectAt("wrench", s13::kWrench.home, "back home");
  EXPECT_EQ(alpha("pointer1"), 0.0f);
  EXPECT_EQ(s13::screwCheck, 1);

  dragUntilTaken("wrench", "part1");
  EXPECT_EQ(logs("pipe fixed*******"), 1);
  // The table counts from 0, so fixing n stands at index n - 1.
  expectAt("wrench", s13::kSnapAt[0], "on the fixing");
  EXPECT_EQ(order("wrench"), 18);
  EXPECT_EQ(alpha("pointer1"), 0.0f);
  EXPECT_TRUE(p.get("wrenchsound").get<AudioSource>().isPlaying());
  ASSERT_TRUE(p.waitDraggable("wrench", 5));
  p.frames(1);
  EXPECT_EQ(p.get("wrench").get<s13_drag>().sort_ord, 18)
      << "the next handle records the order at the fixing";
  expectAt("part1", {-2.87f, -4.33f}, "the loosened fixing fell away");
  EXPECT_EQ(s13::screwCheck, 2);
}

// A second entry into the same trigger must not start the rocking again, or the stop and the step
// to the next fixing would come twice.
TEST_F(Sea4, AContactWhileTheWrenchRocksOnAFixingIsIgnored) {
  const double contact = dragUntilTaken("wrench", "part1");
  p.runUntil(contact + 0.5);
  // The fixing's trigger is still on: the wrench leaves it and comes back while it rocks.
  SceneObject& wrench = p.get("wrench");
  // Moved by code because the wrench has no handle while it rocks, so a finger could not do it.
  wrench.setLocalPosition({0, -2.6f, 0});
  // Frames between the two moves let the physics see the wrench leave before it enters again;
  // without them there would be no new contact to ignore.
  p.frames(3);
  wrench.setLocalPosition({s13::kSnapAt[0].x, s13::kSnapAt[0].y, 0});
  p.frames(3);
  EXPECT_EQ(logs("pipe fixed*******"), 1);
  ASSERT_TRUE(p.waitDraggable("wrench", 5));
  // A further second gives a stop started by the second contact time to show in the counts below.
  p.run(1);
  EXPECT_EQ(p.callsOf("wrenchStops"), 1);
  EXPECT_EQ(p.callsOf("taskComp"), 1);
  EXPECT_EQ(s13::screwCheck, 2) << "one fixing done, the second offered";
  EXPECT_TRUE(p.get("part2").get<BoxCollider>().enabled());
}

// Checks the order from both sides: part 5 tapped too early stays where it is and leaves the
// counter at 4, then each part becomes tappable after the one before it.
TEST_F(Sea4, OldPartsGoOnlyInTheirOrder) {
  loosenAll();
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("part4"); }, 10));
  expectAt("wrench", {6.13f, -0.33f}, "the wrench has gone");
  for (int n = 5; n <= 8; ++n) EXPECT_FALSE(p.tappable(numbered("part", n)));
  EXPECT_TRUE(isTweening(p.get("part4"), TweenKind::scale)) << "the part offered pulses";
  const Vec3 fifth = p.get("part5").position();
  p.tap("part5");
  EXPECT_EQ(p.get("part5").position(), fifth);
  EXPECT_EQ(s13::nextBtn, 4);
  p.tap("part4");
  EXPECT_EQ(lines(R"(sound {"name":"hit2"})"), 1);
  EXPECT_FALSE(p.tappable("part4"));
  EXPECT_EQ(order("part4"), 15);
  EXPECT_EQ(p.get("part4").localScale().x, 1.0f);
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("part5"); }, 2));
  expectAt("part4", {-0.25f, -5.83f}, "thrown out");
  for (int n = 5; n <= 8; ++n) tapOut(n);
  ASSERT_TRUE(p.waitDraggable("part11", 2));
  EXPECT_EQ(logs("parts removed"), 1);
  // One past the last old part, number 8.
  EXPECT_EQ(s13::nextBtn, 9);
}

// Tests the margin as a strict bound: at exactly 1.0 the part stays on the finger, a
// ten-thousandth nearer it is taken. The outline is moved and the part held still, so that
// rounding in the drag can't blur the distance.
TEST_F(Sea4, ANewPartExactlyOneFromItsOutlineIsNotPlacedAndGoesBackToTheSide) {
  loosenAll();
  clearOut();
  ASSERT_TRUE(p.waitDraggable("part11"));
  p.frames(1);
  EXPECT_EQ(alpha("pointer"), 1.0f);
  SceneObject& gear = p.get("part11");
  SceneObject& outline = p.get("part11a");
  const Vec3 shown = outline.position();
  EXPECT_NEAR(p.get("pointer").position().x, shown.x, 1e-5f) << "the marker stands over its outline";

  p.press("part11");
  EXPECT_EQ(alpha("part11a"), 0.5f);
  const Vec3 held{-3, -2.5f, 0};  // clear of the outline on the way; every bound exists exactly
  p.moveBy(held - p.fingerAt(), 10);
  // This reference is good only while the part is not taken, since snapping in removes the handle;
  // the second half of the test fetches it again.
  s13_drag& handle = gear.get<s13_drag>();
  // The touch repeats the finger's present place, so each call below measures the distance again
  // without carrying the part anywhere.
  const Touch still{0, p.finger.toScreen(p.fingerAt())};
  handle.touchDrag(still);
  // Read after a drag call, so that it is the place the handle itself gives the part for this
  // touch.
  const Vec3 a = gear.position();
  forEachPointExactlyAway(a, s13_drag::kMargin, [&](Vec3 b, const std::string& where) {
    outline.setPosition(b);
    handle.touchDrag(still);
    EXPECT_NE(gear.tryGet<s13_drag>(), nullptr) << where;
  });
  // The outline returns to its own place before the release, as the loop left it at the last point
  // tried.
  outline.setPosition(shown);
  p.lift();
  expectAt("part11", {2.99f, -1.16f}, "back at the side");
  EXPECT_EQ(alpha("part11a"), 0.0f);
  EXPECT_EQ(order("part11"), 20);
  EXPECT_EQ(s13::newParts, 1);

  p.press("part11");
  p.moveBy(held - p.fingerAt(), 10);
  gear.get<s13_drag>().touchDrag({0, p.finger.toScreen(p.fingerAt())});
  const Vec3 at = gear.position();
  // Puts the outline straight below the part: with the part at y = -2.5, one unit down is -3.5,
  // and adding 0.0001 gives -3.4999, a distance of 0.9999.
  outline.setPosition({at.x, exactlyAway(at.y, s13_drag::kMargin, -1) + 1e-4f, 0});
  gear.get<s13_drag>().touchDrag({0, p.finger.toScreen(p.fingerAt())});
  EXPECT_EQ(gear.tryGet<s13_drag>(), nullptr) << "a hair closer, it snaps in while held";
  EXPECT_EQ(s13::newParts, 2);
  EXPECT_EQ(alpha("pointer"), 0.0f);
  EXPECT_EQ(alpha("part11"), 0.0f);
  EXPECT_EQ(alpha("part11a"), 1.0f);
  EXPECT_TRUE(p.get("hit2").get<ParticleEmitter>().isPlaying());
  EXPECT_EQ(lines(R"(sound {"name":"hit2"})"), 5)
      << "the burst is silent here: the five old parts made the sounds";
  p.lift();
  ASSERT_TRUE(p.waitDraggable("part22", 2));
  EXPECT_EQ(outline.localScale().x, 1.0f);
}

// Stage 4 and the start of stage 5, each tried first with the wrong target. Only the offered hole
// has its collider on, so a screw or the wrench carried to another hole meets nothing and goes
// back.
TEST_F(Sea4, ScrewsGoOnlyIntoTheirOwnHoleAndTheWrenchThenTightensThemInTurn) {
  loosenAll();
  clearOut();
  fitAll();
  ASSERT_TRUE(p.waitDraggable("part_1"));
  EXPECT_EQ(logs("fixed"), 1);
  EXPECT_TRUE(p.get("col1").get<BoxCollider>().enabled());
  EXPECT_FALSE(p.get("col2").get<BoxCollider>().enabled());
  p.press("part_1");
  EXPECT_EQ(alpha("pointer1"), 1.0f);
  // The collider of hole 2 is still off, as checked above, so this drag ends without a contact.
  p.moveBy(p.centreOf("col2") - p.fingerAt());
  p.lift();
  expectAt("part_1", {3.45f, -0.85f}, "hole 2 is not its own: back to the side");
  EXPECT_EQ(alpha("pointer1"), 0.0f);
  EXPECT_EQ(logs("screw fixed*******"), 0);

  screwAll();
  EXPECT_EQ(logs("screw fixed*******"), 3);
  for (int n = 1; n <= 3; ++n) {
    // Screws snap to the same three places as the wrench did on the fixings.
    expectAt(numbered("part_", n), s13::kSnapAt[n - 1], "in its hole");
    EXPECT_EQ(order(numbered("part_", n)), 18);
  }
  EXPECT_EQ(logs("screw fixed"), 1);
  // The flag says which job the wrench does: true while it loosens, false once it tightens.
  EXPECT_FALSE(gm.wrenchCheck) << "the wrench tightens from now on";
  ASSERT_TRUE(p.waitDraggable("wrench", 3));
  EXPECT_EQ(s13::screwTight, 1);
  p.press("wrench");
  EXPECT_EQ(alpha("pointer1"), 1.0f) << "the wrench marks the first screw";
  p.moveBy(p.centreOf("col3") - p.fingerAt());
  p.lift();
  EXPECT_EQ(logs("screw tight*******"), 0);
  expectAt("wrench", s13::kWrench.home, "screw 3 is not offered yet: home");
  tightenAll();
  EXPECT_EQ(logs("screw tight*******"), 3);
}

TEST_F(Sea4, TheWinReachesTheHostShellOnceAndTheLevelEndsWhetherItAnswersOrNot) {
  // Both runs share one world, so the second also shows that the level can be played again after
  // the tank scene.
  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "the host shell fails" : "the host shell answers");
    p.world.system<HostShell>().setFailing(failing);
    p.load(SceneIndex::repair);
    // Cleared after the load, so the counts below belong to this run alone.
    p.trace.events.clear();
    loosenAll();
    clearOut();
    fitAll();
    screwAll();
    tightenAll();
    // Stops at the log line and not at the button, to catch the moment when the host shell has
    // been told but "next" is still at scale 0.
    ASSERT_TRUE(p.waitFor([&] { return logs("scene end") == 1; }, 10));
    const std::string host =
        failing ? R"(host {"ok":false,"op":"ShowWin"})" : R"(host {"ok":true,"op":"ShowWin"})";
    EXPECT_EQ(lines(host), 1);
    EXPECT_EQ(p.get("next").localScale().x, 0.0f) << "the win is told before next shows";
    ASSERT_TRUE(p.waitFor([&] { return p.tappable("next"); }, 5));
    p.run(1);
    expectAt("wrench", {6.13f, -0.33f}, "the wrench has left");
    EXPECT_EQ(p.get("next").localScale().x, 0.8f);
    EXPECT_EQ(lines(R"(sound {"name":"endtask"})"), 1);
    EXPECT_EQ(lines(host), 1) << "told once";
    // Here the following scene is really loaded, so the test reads the current scene and not a
    // pending one.
    p.tap("next");
    EXPECT_EQ(p.world.sceneIndex(), buildIndex(SceneIndex::tank));
  }
}

TEST_F(Sea4, EveryVisitStartsFromTheFirstFixingAndPlaysAllFiveStages) {
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    if (visit == 2) {
      // Read before the second load: it shows that a stale value is really there for the level to
      // overwrite.
      EXPECT_EQ(s13::nextBtn, 9) << "the first visit ended with every counter at its end";
      p.load(SceneIndex::repair);
      p.trace.events.clear();
      // The counters are read only after one frame, which gives the level its start.
      p.frames(1);
      // One below the first old part, number 4, which comes up only when stage 2 begins.
      EXPECT_EQ(s13::nextBtn, 3) << "set again at the start, so stage 2 is not skipped";
      EXPECT_EQ(s13::newParts, 1);
      EXPECT_EQ(s13::screwCount, 0);
      EXPECT_EQ(s13::screwTight, 0);
      EXPECT_TRUE(gm.wrenchCheck);
    }
    loosenAll();
    EXPECT_EQ(logs("pipe fixed*******"), 3);
    for (int n = 4; n <= 8; ++n) {
      tapOut(n);
      // Also checked right after the tap on part 8, so the log must come later than that tap.
      EXPECT_EQ(logs("parts removed"), 0) << "only after the fifth old part";
    }
    fitAll();
    screwAll();
    tightenAll();
    ASSERT_TRUE(p.waitFor([&] { return p.tappable("next"); }, 10));
    EXPECT_EQ(logs("parts removed"), 1);
    // One comes when the new parts are all fitted; the other three follow during the later stages.
    EXPECT_EQ(logs("fixed"), 4);
    EXPECT_EQ(logs("screw tight*******"), 3);
    EXPECT_EQ(logs("scene end"), 1);
  }
}
