// The survey ship on its own scene file: the arrival arms the switch, one tap sends three sweeps
// with two hops, and the zoom-out over the sea bed brings "next" into the drilling ship.

#include "levels/sea/survey/s11.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/services/host_shell.h"
#include "platform/ui/sprite.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;

namespace {

// Plays the survey ship's scene from its arrival to the request for the next scene and checks it
// by trace lines, positions and the camera's size. A single tap on the switch starts everything
// that follows: three sweeps, two hops of the signal between them, and the zoom-out that tells the
// host shell and shows "next". The tests find their moments by waiting for the log lines "end",
// "check finish" and "scene end". The hop offset is a static of the level and outlives a scene, so
// one test plays the level twice.
constexpr SceneIndex kSurvey = SceneIndex::survey;
constexpr double kSailIn = 6.6 / 2;  // from local x -11.5 to -4.9 at two units a second

const char* const kHit2 = R"(sound {"name":"hit2"})";
const char* const kShowWin = R"(host {"ok":true,"op":"ShowWin"})";

Camera& camera(ScenePlay& p) { return p.get("Main Camera").get<Camera>(); }
// Looks the component up at each call, so it finds the new one after the scene has been loaded
// again.
s11& level(ScenePlay& p) { return p.get("s11").get<s11>(); }
// The closing quote is part of the match, which keeps "end" apart from "end2".
int logs(ScenePlay& p, const std::string& text) { return p.trace.count(R"(log {"text":")" + text + "\"}"); }

// Taps the switch as soon as the ship has arrived and runs until the zoom is over.
void playToTheEnd(ScenePlay& p) {
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("on"); }, 10));
  p.tap("on");
  ASSERT_TRUE(p.waitFor([&] { return logs(p, "scene end") == 1; }, 20));
}

}  // namespace

TEST(s11, TheShipSailsInAtSpeedTwoAndOnlyThenTheSwitchTakesItsOneTap) {
  ScenePlay p(kSurvey);
  p.frames(1);
  EXPECT_FALSE(p.get("on").get<Button>().tapEnabled) << "off while the ship sails";
  // This goes past the button and its tapEnabled, so the level's own handler has to refuse it
  // while the ship sails; the burst count below shows that it does.
  p.world.send(p.get("s11"), "onBtn");  // a call that does not come through the button
  p.runUntil(kSailIn - 0.1);
  EXPECT_EQ(p.trace.count(kHit2), 0);
  EXPECT_TRUE(p.get("shipsound").get<AudioSource>().isPlaying());
  EXPECT_FALSE(p.tappable("on"));
  EXPECT_EQ(p.get("pointer").get<Sprite>().color.a, 0);

  p.runUntil(kSailIn + 0.05);
  EXPECT_NEAR(p.get("ship").localPosition().x, -4.9f, 1e-4f);
  EXPECT_NEAR(p.get("ship").localPosition().y, 2.6f, 1e-4f);
  EXPECT_FALSE(p.get("shipsound").get<AudioSource>().isPlaying());
  EXPECT_EQ(p.get("pointer").get<Sprite>().color.a, 1);
  ASSERT_TRUE(p.tappable("on"));

  p.tap("on");
  EXPECT_EQ(p.trace.count(kHit2), 1);
  EXPECT_EQ(p.get("pointer").get<Sprite>().color.a, 0);
  EXPECT_FALSE(p.tappable("on"));
  p.tap("on");
  p.world.send(p.get("s11"), "onBtn");
  // Long enough for a full run of three sweeps of 2.1 s, so a second run started by the extra tap
  // or call would show in the counts.
  p.run(8);
  EXPECT_EQ(p.trace.count(kHit2), 1) << "one tap, one burst";
  EXPECT_EQ(logs(p, "check finish"), 1);
  EXPECT_EQ(logs(p, "end"), 3) << "one run of sweeps";
}

TEST(s11, ThreeSweepsHopTheSignalTwiceThenTheZoomOutBringsNext) {
  ScenePlay p(kSurvey);
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("on"); }, 10));
  p.tap("on");

  // Each sweep ends with "end"; after the first two the signal has hopped on to the next node.
  std::vector<float> standing;
  std::vector<double> ends;
  ASSERT_TRUE(p.waitFor(
      [&] {
        // The condition also serves as a recorder: it runs before each frame, and since every new
        // "end" adds one entry, the time and the signal's place are noted once per sweep.
        if (logs(p, "end") > static_cast<int>(ends.size())) {
          ends.push_back(p.world.clock().time);
          standing.push_back(p.get("signal").localPosition().x);
        }
        return logs(p, "check finish") == 1;
      },
      10));
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_NEAR(standing[0], -6.25f, 1e-4f);
  EXPECT_NEAR(standing[1], -4.02f, 1e-4f);
  EXPECT_NEAR(standing[2], -4.02f, 1e-4f) << "the third sweep leads to the finale, not to a hop";
  EXPECT_NEAR(ends[1] - ends[0], 2.1, 0.12) << "a sweep: 0.1 + 0.2 + ... + 0.6 s";
  // The tolerance of 0.12 s is about seven frames, as each of the six waits in a sweep can end
  // only on a frame.
  EXPECT_NEAR(ends[2] - ends[1], 2.1, 0.12);
  EXPECT_EQ(level(p).checkFreq, 3);
  // Two hops of 2.23 units, the distance from -6.25 to -4.02, counted downwards.
  EXPECT_FLOAT_EQ(s11::nailPosX, -4.46f);
  EXPECT_FALSE(p.world.resolve(level(p).signal1)->activeSelf());
  EXPECT_TRUE(p.world.resolve(level(p).signal2)->activeSelf());
  EXPECT_EQ(p.get("1").parent(), p.world.resolve(level(p).signal2)) << "the bars are the ship's screen now";

  ASSERT_TRUE(p.waitFor([&] { return camera(p).size != 3.2f; }, 1));
  // The size grows by the frame's time, so the first step is 1 / 60.
  EXPECT_NEAR(camera(p).size, 3.2f + ScenePlay::kDt, 1e-5f) << "the first pass adds one frame";
  ASSERT_TRUE(p.waitFor([&] { return logs(p, "scene end") == 1; }, 10));
  EXPECT_GT(camera(p).size, 6.2f);
  EXPECT_LT(camera(p).size, 6.2f + 2 * ScenePlay::kDt);
  EXPECT_EQ(p.trace.count(kShowWin), 1);
  EXPECT_EQ(p.trace.count(R"(sound {"name":"endtask"})"), 1);
  EXPECT_EQ(logs(p, "end2"), 1) << "the screen's bars are lit for good";
  p.run(1);
  EXPECT_NEAR(p.get("next").localScale().x, 0.8f, 1e-3f);
  EXPECT_NEAR(p.get("Main Camera").position().x, 0, 0.01f);
  EXPECT_NEAR(p.get("Main Camera").position().y, 0, 0.01f);

  // The flicker and the waves go on until the scene is left; "next" leaves at any moment.
  p.run(10);
  // The two left are the flicker and the waves; a third would mean that a finished routine, such
  // as the zoom, is still running.
  EXPECT_EQ(p.world.system<Timers>().liveRoutines(), 2u);
  EXPECT_EQ(p.trace.count(kShowWin), 1);
  ASSERT_TRUE(p.tappable("next"));
  // No full tap here: the engine stops at the end of the frame, with the next scene asked for but
  // not yet loaded.
  p.world.system<Input>().fingerDown(0, p.screenOf("next"));
  p.engine.stepUntilFrameEnd(ScenePlay::kDt);
  EXPECT_EQ(p.world.pendingScene(), 13);
}

TEST(s11, AZoomWhoseCameraIsAlreadyWideEndsAtOnce) {
  ScenePlay p(kSurvey);
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("on"); }, 10));
  p.tap("on");
  ASSERT_TRUE(p.waitFor([&] { return logs(p, "check finish") == 1; }, 10));
  // 6.5 lies beyond the zoom's end of 6.2, so no step of the zoom is left to make.
  camera(p).size = 6.5f;  // the zoom is in its first wait
  p.frames(1);
  EXPECT_EQ(logs(p, "scene end"), 1) << "straight to its end after the first wait";
  EXPECT_EQ(camera(p).size, 6.5f);
  EXPECT_TRUE(isTweening(p.get("Main Camera"), TweenKind::move)) << "the camera's move has started";
  EXPECT_EQ(p.trace.count(kShowWin), 1);
  p.run(1);
  EXPECT_NEAR(p.get("next").localScale().x, 0.8f, 1e-3f);
}

// The offset is left at -4.46 by the first visit; hops that went on from there would put the
// signal in the wrong place.
TEST(s11, ASecondVisitSailsInAgainAndHopsFromTheSamePlaces) {
  ScenePlay p(kSurvey);
  playToTheEnd(p);
  // Makes sure there is an old offset to clear, as the later check for 0 would otherwise prove
  // nothing.
  ASSERT_FLOAT_EQ(s11::nailPosX, -4.46f);

  p.load(kSurvey);
  EXPECT_NEAR(p.get("ship").localPosition().x, -11.5f, 0.05f);
  EXPECT_EQ(camera(p).size, 3.2f);
  EXPECT_EQ(level(p).checkFreq, 0);
  ASSERT_TRUE(p.waitFor([&] { return p.tappable("on"); }, 10));
  p.tap("on");
  // The offset is cleared by the tap that starts the display.
  EXPECT_EQ(s11::nailPosX, 0) << "the display starts the offset afresh";
  // Three lines remain from the first visit, so the fourth marks the end of this visit's first
  // sweep.
  ASSERT_TRUE(p.waitFor([&] { return logs(p, "end") == 4; }, 5));
  EXPECT_NEAR(p.get("signal").localPosition().x, -6.25f, 1e-4f) << "the first hop, as on the first visit";
}

// The failed call is still traced, with "ok" false, and the sound and "next" follow as they do
// after a good one.
TEST(s11, AFailingHostShellChangesNothing) {
  ScenePlay p(kSurvey);
  p.world.system<HostShell>().setFailing(true);
  playToTheEnd(p);
  EXPECT_EQ(p.trace.count(R"(host {"ok":false,"op":"ShowWin"})"), 1);
  EXPECT_EQ(p.trace.count(R"(sound {"name":"endtask"})"), 1);
  p.run(1);
  EXPECT_NEAR(p.get("next").localScale().x, 0.8f, 1e-3f);
  EXPECT_TRUE(p.tappable("next"));
}
