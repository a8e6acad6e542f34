// The tanker delivery on its own scene file: the tanker rides with the camera and keeps its
// place on the screen, its tyres turn only while it drives, the lid and the valve each take one
// tap once offered, the hose reaches from the inlet to the tanker's back, and "next" leads to
// the final scene.

#include "levels/shared/delivery/s9.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/render/particles.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;

namespace {

// Plays the delivery scene from its start in simulated time and checks the tanker, camera, tyres,
// sounds and buttons at each stage. Stages are found by waiting for a traced call, such as
// camChild when the ride begins, camPosM when it ends, camPos for the drive into place and shwPipe
// once the tanker stands there, or for a button to be offered. Those waits need the call tracing
// that Delivery switches on. Each test builds its own scene, and the lid has to be tapped before
// the hose and the valve can be reached.
constexpr int kDelivery = 10;

float alpha(ScenePlay& p, std::string_view name) { return p.get(name).get<Sprite>().color.a; }
bool playing(ScenePlay& p, std::string_view sound) { return p.get(sound).get<AudioSource>().isPlaying(); }
bool tapOn(ScenePlay& p, std::string_view name) { return p.get(name).get<Button>().tapEnabled; }
std::string tire(int n) { return "tire" + std::to_string(n); }
// Counts tweens of any kind on tire1 to tire5, not just rotations, so false means that none of
// them has an animation left.
bool anyTireTurns(ScenePlay& p) {
  for (int n = 1; n <= 5; ++n)
    if (tweenCount(p.get(tire(n))) != 0) return true;
  return false;
}
// Degrees "tire1" turns clockwise in the next quarter second.
float quarterSecondTurn(ScenePlay& p) {
  const float before = p.get("tire1").eulerAngles().z;
  p.run(0.25);
  // Clockwise turning lowers z, so the difference is positive until the angle wraps: from 30 to
  // 290 degrees gives -260, and adding 360 makes 100. A full circle or more within the quarter
  // second would be under-reported.
  float turned = before - p.get("tire1").eulerAngles().z;
  while (turned < 0) turned += 360;
  return turned;
}
// The level played with every call by name in the trace.
struct Delivery : ScenePlay {
  Delivery() : ScenePlay(kDelivery, true) {}
};

}  // namespace

TEST(s9, TheTankerRidesWithTheCameraKeepingItsPlaceThenIsLeftWhereTheRideEnded) {
  Delivery p;
  p.until([&] { return p.called("camChild"); }, 30, "the tanker has arrived");
  SceneObject& tanker = p.get("tanker");
  SceneObject& camera = p.get("Main Camera");
  EXPECT_EQ(tanker.parent(), &camera);
  const Vec3 arrived = tanker.position();
  EXPECT_NEAR(arrived.x, -3.5f, 1e-3f) << "local x -5.8 under its first parent";
  const float onScreen = arrived.x - camera.position().x;

  p.run(2);
  EXPECT_NEAR(tanker.position().x - camera.position().x, onScreen, 1e-3f) << "it rides along";
  EXPECT_NEAR(tanker.position().y, arrived.y, 1e-4f);
  p.until([&] { return p.called("camPosM"); }, 30, "the ride has ended");
  // The tanker has to be back under s9 before the camera returns. Were it still the camera's
  // child, the pan back would carry it along and the 9.6 units, checked again once the lid is
  // offered, would be lost.
  EXPECT_EQ(tanker.parent(), &p.get("s9"));
  EXPECT_NEAR(tanker.position().x, arrived.x + 9.6f, 1e-3f) << "left where the camera carried it";
  EXPECT_NEAR(tanker.position().y, arrived.y, 1e-4f);

  p.until([&] { return tapOn(p, "lid"); }, 30, "the camera is back");
  EXPECT_NEAR(camera.localPosition().x, -4.8f, 1e-4f);
  EXPECT_NEAR(tanker.position().x, arrived.x + 9.6f, 1e-3f) << "the tanker waits for the lid";
  p.tap("lid");
  p.until([&] { return p.called("shwPipe"); }, 30, "the tanker is in place");
  EXPECT_NEAR(tanker.localPosition().x, 4.13f, 1e-4f);
  EXPECT_NEAR(tanker.localPosition().y, -1.7f, 1e-4f);
  EXPECT_NEAR(tanker.position().y, arrived.y, 1e-4f) << "on the same road";
}

TEST(s9, TheTyresTurnOnlyWhileTheTankerDrivesAndSlowerIntoPlace) {
  Delivery p;
  p.run(1);
  EXPECT_TRUE(playing(p, "cranesound"));
  const float arriving = quarterSecondTurn(p);
  // Two turns are 720 degrees, so 720 / 1.8 is 400 degrees a second, or 100 in a quarter second.
  EXPECT_NEAR(arriving, 100, 3) << "two turns in 1.8 s";
  p.until([&] { return p.called("camChild"); }, 30, "the ride");
  p.run(1);
  EXPECT_NEAR(quarterSecondTurn(p), 100, 3) << "still turning on the ride";

  p.until([&] { return p.called("camPosM"); }, 30, "the pan back");
  EXPECT_FALSE(anyTireTurns(p));
  EXPECT_FALSE(playing(p, "cranesound"));
  p.run(2);
  EXPECT_FALSE(anyTireTurns(p));
  p.until([&] { return tapOn(p, "lid"); }, 30, "the lid");
  EXPECT_FALSE(anyTireTurns(p));
  p.tap("lid");
  EXPECT_FALSE(anyTireTurns(p)) << "the lid swings first";
  p.until([&] { return p.called("camPos"); }, 30, "the drive into place");
  EXPECT_TRUE(playing(p, "cranesound"));
  p.run(0.5);
  // Two turns and the angle it stood at, in 4 s: 180 to 270 degrees a second.
  const float intoPlace = quarterSecondTurn(p);
  // A quarter of 180 is 45 and a quarter of 270 is 67.5, so the bounds leave a small margin on
  // both sides.
  EXPECT_GE(intoPlace, 44);
  EXPECT_LE(intoPlace, 68);
  p.until([&] { return p.called("shwPipe"); }, 30, "the hose");
  EXPECT_FALSE(anyTireTurns(p));
  EXPECT_FALSE(playing(p, "cranesound"));
  p.run(3);
  EXPECT_FALSE(anyTireTurns(p));
}

TEST(s9, TheLidAndTheValveTakeNoTapBeforeTheyAreOfferedAndExactlyOneAfter) {
  Delivery p;
  p.run(5);
  // The refusals below mean something only while the ride is still on, so the test stops here if
  // the camera is not moving.
  ASSERT_TRUE(isTweening(p.get("Main Camera"), TweenKind::move)) << "on the ride";
  // Sending the calls straight to s9 bypasses the buttons, so this exercises the methods' own
  // refusal and not just the disabled taps.
  p.world.send(p.get("s9"), "tapLid");
  p.world.send(p.get("s9"), "tapValve");
  EXPECT_EQ(tweenCount(p.get("lid")), 0u);
  EXPECT_EQ(tweenCount(p.get("valve")), 0u);
  EXPECT_FALSE(tapOn(p, "lid"));
  EXPECT_EQ(alpha(p, "pointer1"), 0);

  p.until([&] { return p.tappable("lid"); }, 30, "the lid is offered");
  EXPECT_TRUE(p.called("Btn"));
  EXPECT_EQ(alpha(p, "pointer1"), 1);
  EXPECT_FALSE(tapOn(p, "valve"));
  // The lid is on offer now but the valve is not: being ready for one must not let the other
  // through.
  p.world.send(p.get("s9"), "tapValve");
  EXPECT_EQ(tweenCount(p.get("valve")), 0u);
  p.tap("lid");
  EXPECT_EQ(alpha(p, "pointer1"), 0);
  EXPECT_FALSE(tapOn(p, "lid"));
  EXPECT_TRUE(isTweening(p.get("lid"), TweenKind::move));
  p.run(1.1);
  // Sent after the lid's move has finished, so a tween found now could only come from a second
  // opening. The single hit3 and the unchanged resting place confirm that nothing restarted.
  p.world.send(p.get("s9"), "tapLid");
  EXPECT_EQ(tweenCount(p.get("lid")), 0u) << "opened for good";
  EXPECT_EQ(p.trace.count(R"(sound {"name":"hit3"})"), 1);
  EXPECT_NEAR(p.get("lid").localPosition().x, -6.07f, 1e-4f);
  EXPECT_NEAR(p.get("lid").localPosition().y, -2.69f, 1e-4f);

  EXPECT_FALSE(tapOn(p, "valve")) << "the tanker is still driving into place";
  p.until([&] { return p.tappable("valve"); }, 30, "the valve is offered");
  EXPECT_NEAR(p.get("pipe").localScale().x, 1, 1e-4f) << "the hose has grown in";
  EXPECT_EQ(alpha(p, "pointer2"), 1);
  p.tap("valve");
  EXPECT_EQ(alpha(p, "pointer2"), 0);
  EXPECT_FALSE(tapOn(p, "valve"));
  p.world.send(p.get("s9"), "tapValve");
  p.run(2);
  // This matches a whole trace line, so it counts calls of shwnext on s9 alone. A second spin
  // would have added another one.
  EXPECT_EQ(p.trace.count(R"(call {"method":"shwnext","object":"s9"})"), 1) << "one tap, one spin";
  EXPECT_EQ(p.trace.count(R"(sound {"name":"endtask"})"), 1);
}

TEST(s9, TheHoseReachesFromTheInletToTheTankersBackAndNextLeadsToTheFinalScene) {
  Delivery p;
  p.until([&] { return p.tappable("lid"); }, 30, "the lid");
  p.tap("lid");
  p.until([&] { return p.tappable("valve"); }, 30, "the valve");
  // The hose picture's far end lies 1.34 units right of its pivot (the inlet); the tanker's back
  // is 2.1 units behind its middle, 0.12 units below it.
  const Vec3 hoseEnd = p.get("pipe").worldTransform().apply({1.34f, 0, 0});
  const Vec3 tanker = p.get("tanker").position();
  EXPECT_NEAR(hoseEnd.x, tanker.x - 2.1f, 0.05f);
  EXPECT_NEAR(hoseEnd.y, tanker.y - 0.12f, 0.05f);

  p.tap("valve");
  p.until([&] { return p.tappable("next"); }, 30, "next");
  p.run(0.75);
  EXPECT_TRUE(p.get("oil").get<ParticleEmitter>().isPlaying()) << "the oil runs into the depot's tank";
  EXPECT_NEAR(p.get("next").localScale().x, 0.8f, 1e-4f);
  p.world.system<Input>().fingerDown(0, p.screenOf("next"));
  // The engine stops at the end of the frame, so the request for scene 16 can be read while it is
  // still pending.
  p.engine.stepUntilFrameEnd(ScenePlay::kDt);  // the final scene is not loaded here
  EXPECT_EQ(p.world.pendingScene(), 16);
}
