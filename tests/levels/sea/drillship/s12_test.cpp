// The drilling ship on its own scene file: the iron pipe is delivered onto the ship or goes home,
// the red button digs only while held and only once the crusher is in the sea bed, the pipes sink
// one after the other, and the zoom-out brings "next" into the repair.

#include "levels/sea/drillship/s12.h"

#include <gtest/gtest.h>

#include "frame/game_manager.h"
#include "levels/sea/drillship/s12_drag.h"
#include "platform/audio/audio_source.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/services/host_shell.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;

namespace {

// Plays the drilling ship's scene frame by frame and compares positions, sorting orders, sprite
// alphas and trace lines with fixed numbers. The fixture's helpers each wait until the level
// offers their object, so they only work in the level's own order: iron pipe, digging, first pipe,
// second pipe, zoom. Timed checks count from the moment of contact that the carrying helper
// returns, not from the scene's start. The pipe counter in the GameManager singleton and the
// level's static press flag outlive a scene, so tests check that the level sets them itself.
constexpr SceneIndex kDrillship = SceneIndex::drillship;
constexpr float kDt = ScenePlay::kDt;

struct Drillship : ScenePlay {
  // Bound to the singleton and not copied, so each read shows the level's current value, and a
  // value left by one test is still there for the next.
  GameManager& gm = GameManager::Instance();

  Drillship() : ScenePlay(kDrillship) {}

  // Matches the text up to its closing quote and brace, so a longer text that merely begins the
  // same way is not counted.
  int logs(const std::string& text) { return trace.count(R"(log {"text":")" + text + "\"}"); }
  int order(std::string_view name) { return get(name).get<Sprite>().sortingOrder; }
  float alpha(std::string_view name) { return get(name).get<Sprite>().color.a; }
  Camera& camera() { return get("Main Camera").get<Camera>(); }

  // Picks the part up and carries it towards the ship's target until the ship takes it (its
  // handle goes), keeping the finger down; says when that was.
  double carryOntoTheShip(std::string_view part) {
    // Read before the press, so that the distance to the target is measured from where the part
    // really lies.
    const Vec3 from = centreOf(part);
    press(part);
    // The part is looked up again at each check because being taken removes its handle; a pointer
    // kept from before would then be stale.
    moveBy(centreOf("shipCol") - from, 20, [&] { return !get(part).tryGet<s12_drag>(); });
    // EXPECT and not ASSERT, since gtest's ASSERT macros can't be used in a function that returns
    // a value.
    EXPECT_EQ(get(part).tryGet<s12_drag>(), nullptr) << part << " was not taken";
    // The finger is still down here: a caller must lift it, and may first check the part while it
    // is held.
    return now();
  }
  // A failed ASSERT leaves only this helper and the test goes on, so the first failure reported is
  // the one to read.
  void deliver(std::string_view part) {
    ASSERT_TRUE(waitDraggable(part, 15)) << part;
    carryOntoTheShip(part);
    lift();
  }
  // Holds the red button as long as `held` says, then lifts.
  void holdButton(const std::function<bool()>& held, double limit = 10) {
    press("Btn");
    // The result is dropped: if the limit runs out, the finger is lifted all the same and only the
    // caller's later checks show it.
    waitFor([&] { return !held(); }, limit);
    lift();
  }
  // One unbroken press does the whole hole, as the level itself switches the button's tapEnabled
  // off when the rod reaches the bottom.
  void dig() {
    ASSERT_TRUE(waitFor([&] { return tappable("Btn"); }, 10));
    holdButton([&] { return get("Btn").get<Button>().tapEnabled; });
  }
  // Stops at the "finished" log, before the camera has begun to widen, so a test can still change
  // the camera's size ahead of the zoom.
  void playToTheZoom() {
    deliver("ironpipe");
    dig();
    deliver("pipe1");
    deliver("pipe2");
    ASSERT_TRUE(waitFor([&] { return logs("finished") == 1; }, 10));
  }
};

}  // namespace

TEST(s12, TheSceneStartsWithNoPipeInPlayAndTheShipSailsInAtSpeedTwo) {
  // Set before the fixture loads the scene, so the 0 below can only come from the level's own
  // start.
  GameManager::Instance().pipeCount = 5;  // left by another level
  Drillship p;
  p.frames(1);
  EXPECT_EQ(p.gm.pipeCount, 0);
  EXPECT_FALSE(p.get("Btn").get<Button>().tapEnabled);
  EXPECT_FALSE(p.draggable("ironpipe"));
  // The ship covers 6.6 units, from -11.5 to -4.9, at 2 a second: it arrives at 3.3 s, and the
  // checks stand at 3.2 s and 3.35 s.
  p.runUntil(6.6 / 2 - 0.1);
  EXPECT_EQ(p.get("ironpipe").localScale().x, 0) << "the iron pipe waits for the ship";
  p.runUntil(6.6 / 2 + 0.05);
  EXPECT_NEAR(p.get("ship").localPosition().x, -4.9f, 1e-4f);
  EXPECT_FALSE(p.get("shipsound").get<AudioSource>().isPlaying());
  p.run(0.8);
  // The wide tolerance is needed because the pulse is already changing the scale around 0.5.
  EXPECT_NEAR(p.get("ironpipe").localScale().x, 0.5f, 0.06f);
  EXPECT_TRUE(p.draggable("ironpipe"));
  EXPECT_TRUE(isTweening(p.get("ironpipe"), TweenKind::scale)) << "it pulses";
}

// The other end of a drag: the finger lifts before any contact with the ship, and everything the
// press changed (order, marker, pulse, depth) has to be undone.
TEST(s12, APartLetGoOffTheShipGoesHomeAndPulsesAgain) {
  Drillship p;
  ASSERT_TRUE(p.waitFor([&] { return p.draggable("ironpipe"); }, 10));
  SceneObject& iron = p.get("ironpipe");
  const Vec3 home = iron.position();
  // Kept because the shoe too goes back to the pipe's order, not to one of its own.
  const int homeOrder = p.order("ironpipe");
  p.press("ironpipe");
  EXPECT_EQ(p.order("ironpipe"), 60);
  EXPECT_EQ(p.order("shoe"), 61) << "the iron pipe's end rides above it";
  EXPECT_EQ(p.alpha("pointer1"), 1);
  EXPECT_EQ(p.sounds("downsound"), 1);
  // Taken after the press, at whatever size the pulse had reached, so the exact comparison below
  // shows that the scaling has stopped.
  const Vec3 held = iron.localScale();
  p.moveBy({-1.5f, 0.5f, 0}, 20);
  EXPECT_EQ(iron.localScale(), held) << "the pulse stops under the finger";
  EXPECT_EQ(iron.position().z, -1) << "held in front";
  p.lift();
  EXPECT_EQ(iron.position(), home);
  EXPECT_EQ(p.order("ironpipe"), homeOrder);
  EXPECT_EQ(p.order("shoe"), homeOrder) << "both put back to the pipe's own order";
  EXPECT_EQ(p.alpha("pointer1"), 0);
  EXPECT_TRUE(isTweening(iron, TweenKind::scale));
  EXPECT_TRUE(p.draggable("ironpipe"));
  // No contact was logged, so the way home was taken by the release and not by the ship.
  EXPECT_EQ(p.logs("end*******"), 0);
}

// Follows the contact in time: seated at once, still at rest at 0.45 s, down by 2.55 s, panel in
// by 3.6 s. The fall is 5.7 units, from 1.22 to -4.48.
TEST(s12, TheIronPipeIsSeatedOnTheShipThenLoweredToTheSeaBedAndThePanelComesIn) {
  Drillship p;
  ASSERT_TRUE(p.waitFor([&] { return p.draggable("ironpipe"); }, 10));
  // The checks up to the lift run with the finger still down, which shows that the contact and not
  // the release seats the pipe.
  const double seated = p.carryOntoTheShip("ironpipe");
  SceneObject& iron = p.get("ironpipe");
  EXPECT_EQ(p.logs("end*******"), 1);
  EXPECT_EQ(iron.tryGet<s12_drag>(), nullptr);
  EXPECT_EQ(iron.localPosition(), (Vec3{-5.08f, 1.22f, -1}));
  EXPECT_EQ(p.order("ironpipe"), 14);
  EXPECT_EQ(p.order("shoe"), 32);
  EXPECT_EQ(p.alpha("pointer1"), 0);
  EXPECT_EQ(p.trace.count(R"(sound {"name":"hit2"})"), 1);
  EXPECT_EQ(p.sounds("random*"), 1);
  p.lift();
  EXPECT_EQ(iron.localPosition(), (Vec3{-5.08f, 1.22f, -1})) << "the release that follows does nothing";

  p.runUntil(seated + 0.45);
  EXPECT_EQ(iron.localPosition().y, 1.22f) << "half a second on the ship first";
  p.runUntil(seated + 2.55);
  EXPECT_EQ(iron.localPosition(), (Vec3{-5.08f, -4.48f, 0}));
  EXPECT_NEAR(iron.localScale().x, 0.8f, 1e-4f);
  EXPECT_NEAR(iron.localScale().y, 1, 1e-4f);
  EXPECT_FALSE(p.get("Btn").get<Button>().tapEnabled);
  p.runUntil(seated + 3.6);
  EXPECT_EQ(p.get("controller").localPosition().xy(), (Vec2{-0.17f, -3.29f}));
  EXPECT_TRUE(p.tappable("Btn"));
}

// Goes through press, release, first contact with the sea bed, release in the bed, and the bottom.
// Pressing sets holeCheck; a release or the first contact clears it, so one press can start the
// hole once.
TEST(s12, TheHoleGrowsOnlyWhileTheButtonIsHeldAndTheCrusherIsInTheSeaBed) {
  Drillship p;
  p.deliver("ironpipe");
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("Btn"); }, 10));
  SceneObject& rod = p.get("extension rod");
  SceneObject& hole = p.get("hole");
  Animator& crusher = p.get("crusher").get<Animator>();
  const float rodFrom = rod.localPosition().y, camFrom = p.get("Main Camera").localPosition().y;

  // Three seconds held: rod and camera go down together at one unit a second; the crusher is
  // still in the water.
  p.press("Btn");
  EXPECT_TRUE(s12::holeCheck);
  p.run(3);
  p.lift();
  // Three seconds at one unit a second, give or take three frames' travel (3 / 60 = 0.05).
  EXPECT_NEAR(rodFrom - rod.localPosition().y, 3, 3 * kDt);
  // Much tighter than the line before: rod and camera move in the same frames, so their distances
  // agree however many frames the press lasted.
  EXPECT_NEAR(camFrom - p.get("Main Camera").localPosition().y, rodFrom - rod.localPosition().y, 1e-4f);
  EXPECT_FALSE(s12::holeCheck);
  EXPECT_EQ(hole.localScale().y, 0);
  EXPECT_FALSE(crusher.enabled());

  // Let go: nothing moves.
  const float rodHeld = rod.localPosition().y;
  p.run(1);
  EXPECT_EQ(rod.localPosition().y, rodHeld);

  // Held again until the crusher touches the sea bed: the hole starts, once, at 1.2 a second.
  p.press("Btn");
  // The crusher's animator being enabled is the sign that it has touched the sea bed.
  ASSERT_TRUE(p.waitFor([&] { return crusher.enabled(); }, 3));
  p.frames(1);
  EXPECT_FALSE(s12::holeCheck) << "the press is used up by the first contact";
  EXPECT_TRUE(p.get("drilling1").get<AudioSource>().isPlaying());
  // Growth has already begun in the frame just run, so the rate is measured from here and not from
  // zero.
  const float started = hole.localScale().y;
  p.run(0.25);
  // 0.25 s at 1.2 a second is 0.3; the tolerance is two frames' growth, 0.04.
  EXPECT_NEAR(hole.localScale().y - started, 0.3f, 2 * 1.2f * kDt);
  p.lift();
  EXPECT_FALSE(p.get("drilling1").get<AudioSource>().isPlaying());
  const float grown = hole.localScale().y;
  p.run(1);
  EXPECT_EQ(hole.localScale().y, grown) << "no growth while the button is up, though the crusher stays";
  EXPECT_TRUE(crusher.enabled());

  // Held to the bottom: the hole is finished and the button goes off.
  p.holdButton([&] { return p.get("Btn").get<Button>().tapEnabled; });
  EXPECT_NEAR(hole.localScale().y, 0.8f, 1e-4f);
  EXPECT_NEAR(rod.localPosition().y, -4.45f, 1e-4f);
  EXPECT_NEAR(p.get("Main Camera").localPosition().y, -2.18f, 1e-4f);
  // This one line came from seating the iron pipe; digging to the bottom adds no other.
  EXPECT_EQ(p.logs("end*******"), 1);
}

// The level ends the digging while the finger is down, so the release arrives when the rod is
// already rising and must not be taken as a pause.
TEST(s12, AFingerStillOnTheButtonAtTheBottomLiftsIntoNothing) {
  Drillship p;
  p.deliver("ironpipe");
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("Btn"); }, 10));
  p.press("Btn");
  ASSERT_TRUE(p.waitFor([&] { return !p.get("Btn").get<Button>().tapEnabled; }, 8)) << "the rod's bottom";
  p.run(1.2);  // the panel has gone; the rod is on its way up
  const float y = p.get("extension rod").localPosition().y;
  p.lift();
  p.run(0.5);
  // Half a second at 1.2 a second is 0.6, plus 0.02 for one more frame; with two frames' tolerance
  // a climb from 0.58 to 0.66 passes.
  EXPECT_NEAR(p.get("extension rod").localPosition().y - y, 0.6f + 1.2f * kDt, 2 * 1.2f * kDt)
      << "the late release pauses nothing: up at 1.2 a second";
  EXPECT_EQ(p.get("controller").parent(), &p.get("s12")) << "the panel stays behind";
  EXPECT_FALSE(p.tappable("Btn"));
}

TEST(s12, ThePipesSinkOneAfterTheOtherTheFirstToTheBottomOfTheHole) {
  Drillship p;
  p.deliver("ironpipe");
  p.dig();
  ASSERT_TRUE(p.waitFor([&] { return p.draggable("pipe1"); }, 15));
  EXPECT_FALSE(p.get("crusher").get<Animator>().enabled()) << "the rod is up";
  EXPECT_NEAR(p.get("extension rod").localPosition().y, 4.38f, 1e-4f);
  EXPECT_NEAR(p.get("Main Camera").localPosition().y, 3.15f, 1e-4f);
  EXPECT_EQ(p.gm.pipeCount, 1);
  EXPECT_FALSE(p.draggable("pipe2")) << "one pipe at a time";

  struct Case {
    const char* pipe;
    float depth;
  };
  // The order matters: the second pipe is offered only after the first has sunk.
  for (const Case& c : {Case{"pipe1", -6.49f}, Case{"pipe2", -2.53f}}) {
    SCOPED_TRACE(c.pipe);
    ASSERT_TRUE(p.waitFor([&] { return p.draggable(c.pipe); }, 10));
    const double seated = p.carryOntoTheShip(c.pipe);
    // The pipe starts to sink at contact, so the tolerance (1.3 * 4 / 60, about 0.087) leaves room
    // for a few frames of it.
    EXPECT_NEAR(p.get(c.pipe).localPosition().y, 1.22f, 1.3f * 4 * kDt) << "seated, and sinking at once";
    EXPECT_EQ(p.order(c.pipe), 18);
    EXPECT_EQ(p.get(c.pipe).child(0)->get<Sprite>().sortingOrder, 22);
    p.lift();
    // One time serves both depths: the first pipe goes down 7.71 units and the second 3.75, and
    // both are in place by then.
    p.runUntil(seated + 4.05);
    EXPECT_EQ(p.get(c.pipe).localPosition(), (Vec3{-5.08f, c.depth, 0}));
    EXPECT_EQ(p.get(c.pipe).localScale().xy(), (Vec2{1, 1}));
  }
  EXPECT_EQ(p.logs("pipe fixed*******"), 2);
  // It stood at 1 when the first pipe was offered, and each fixed pipe adds one.
  EXPECT_EQ(p.gm.pipeCount, 3);
  EXPECT_EQ(p.logs("finished"), 1);
}

TEST(s12, TheZoomOutShowsTheWholeSceneAndNextLeadsOn) {
  Drillship p;
  p.playToTheZoom();
  // An exact comparison works here because the size stays at 3.2 until the zoom's first step.
  ASSERT_TRUE(p.waitFor([&] { return p.camera().size != 3.2f; }, 1));
  EXPECT_NEAR(p.camera().size, 3.2f + kDt, 1e-5f);
  ASSERT_TRUE(p.waitFor([&] { return p.logs("scene end") == 1; }, 10));
  // The zoom stops once the size has passed 6.2, so it overshoots, by less than two frames' steps
  // (0.033).
  EXPECT_GT(p.camera().size, 6.2f);
  EXPECT_LT(p.camera().size, 6.2f + 2 * kDt);
  EXPECT_EQ(p.trace.count(R"(host {"ok":true,"op":"ShowWin"})"), 1);
  EXPECT_EQ(p.sounds("endtask"), 1);
  p.run(1);
  EXPECT_NEAR(p.get("next").localScale().x, 0.8f, 1e-3f);
  EXPECT_NEAR(p.get("Main Camera").position().x, 0, 0.01f);
  EXPECT_NEAR(p.get("Main Camera").position().y, 0, 0.01f);
  ASSERT_TRUE(p.tappable("next"));
  // The finger goes straight to the input and the engine stops at the frame's end, so the request
  // for scene 14 can be read while it is still pending.
  p.world.system<Input>().fingerDown(0, p.screenOf("next"));
  p.engine.stepUntilFrameEnd(kDt);  // scene 14 is another level's: not loaded here
  EXPECT_EQ(p.world.pendingScene(), 14);
}

TEST(s12, AZoomWhoseCameraIsAlreadyWideEndsAtOnce) {
  Drillship p;
  p.playToTheZoom();
  // 6.5 is already beyond the zoom's end of 6.2, so the loop has no step to make and goes on to
  // its closing part in the next frame.
  p.camera().size = 6.5f;  // the zoom is in its first wait
  p.frames(1);
  EXPECT_EQ(p.logs("scene end"), 1);
  EXPECT_TRUE(isTweening(p.get("Main Camera"), TweenKind::move));
  // Exactly as set: the zoom does not pull a wider camera back.
  EXPECT_EQ(p.camera().size, 6.5f);
  p.run(1);
  EXPECT_NEAR(p.get("next").localScale().x, 0.8f, 1e-3f);
}

TEST(s12, ASecondVisitStartsAfreshAndAFailingHostShellChangesNothing) {
  Drillship p;
  // Set before playing, so the call at the win is the one that fails.
  p.world.system<HostShell>().setFailing(true);
  p.playToTheZoom();
  ASSERT_TRUE(p.waitFor([&] { return p.logs("scene end") == 1; }, 10));
  EXPECT_EQ(p.trace.count(R"(host {"ok":false,"op":"ShowWin"})"), 1);
  EXPECT_EQ(p.sounds("endtask"), 1);
  p.run(1);
  EXPECT_TRUE(p.tappable("next"));

  // Loads into the same world, so statics and the trace carry over and only what the level resets
  // is fresh.
  p.load(kDrillship);
  p.frames(1);
  EXPECT_EQ(p.gm.pipeCount, 0);
  EXPECT_FALSE(s12::holeCheck);
  // One frame of sailing is 2 / 60 = 0.033, within the tolerance.
  EXPECT_NEAR(p.get("ship").localPosition().x, -11.5f, 0.05f);
  EXPECT_EQ(p.get("hole").localScale().y, 0);
  EXPECT_EQ(p.camera().size, 3.2f);
  p.deliver("ironpipe");
  // The trace was not cleared: one line from each visit.
  EXPECT_EQ(p.logs("end*******"), 2);
}
