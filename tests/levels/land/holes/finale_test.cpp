// The finale of the first land level: the switch, the signal's sweeps and hops, the zoom-out.

#include <gtest/gtest.h>

#include "platform/services/host_shell.h"
#include "platform/time/time.h"
#include "tests/levels/land/holes/land1_fixture.h"

using namespace derrick;
using derrick::testing::kSpotX;

namespace {

struct Land1Finale : derrick::testing::Land1 {
  // The order matters: the nails begin only after hole 6 is done, and the switch is waited for
  // once the last wire is placed.
  void playToTheSwitch() {
    drillAll();
    nailAll();
    wireAll();
    ASSERT_TRUE(until([&] { return tappable("on"); }, 10, "the switch armed"));
  }
};

}  // namespace

TEST_F(Land1Finale, TheSwitchSendsSixSweepsWithFiveHopsThenTheZoomOutBringsNext) {
  playToTheSwitch();
  tap("on");
  run(1.1);
  EXPECT_NEAR(get("on").localPosition().x, -2.02f, 1e-4f);
  EXPECT_NEAR(get("on").localPosition().y, -0.43f, 1e-4f);

  // Each sweep ends with "end"; after sweeps 1..5 the signal hops on to the next spot.
  std::vector<float> hops;
  // Negative means no sweep has ended yet: the first end fills firstEnd, and each later one
  // overwrites lastEnd.
  double firstEnd = -1, lastEnd = -1;
  ASSERT_TRUE(until(
      [&] {
        const int ends = countOf("log", "text", "end");
        // The size of hops is the number of ends already seen, so each is recorded once. With one
        // end logged and hops empty the position is stored; on the next frame both are 1 and
        // nothing happens.
        if (ends > static_cast<int>(hops.size()) && ends <= 6) {
          hops.push_back(get("signal").localPosition().x);
          (firstEnd < 0 ? firstEnd : lastEnd) = world.clock().time;
        }
        return countOf("log", "text", "check finish") == 1;
      },
      40, "six sweeps"));
  ASSERT_EQ(hops.size(), 6u);
  // hops[0] is compared with kSpotX[1], -5.72, because the signal has already moved on when the
  // end is seen. The sixth entry has no hop after it and is left out.
  for (int k = 1; k < 6; ++k) EXPECT_NEAR(hops[k - 1], kSpotX[k], 0.005f) << "hop " << k;
  // Six ends enclose five sweeps, so the span is 5 * 2.1 = 10.5 s.
  EXPECT_NEAR(lastEnd - firstEnd, 5 * 2.1, 0.2) << "2.1 s a sweep";
  EXPECT_EQ(level().checkFreq, 5);
  EXPECT_FALSE(world.resolve(level().landFreq)->activeSelf());
  EXPECT_TRUE(world.resolve(level().vanFreqCheck)->activeSelf());
  EXPECT_EQ(get("1").parent(), world.resolve(level().vanFreqCheck)) << "the bars are the van's now";

  // The first zoom pass adds one frame's duration to the size.
  ASSERT_TRUE(until([&] { return camera().size != 3.2f; }, 1, "the first zoom pass"));
  EXPECT_NEAR(camera().size, 3.2f + kDt, 1e-5f);
  ASSERT_TRUE(until([&] { return countOf("log", "text", "scene end") == 1; }, 10, "the zoom done"));
  EXPECT_GT(camera().size, 6.3f);
  // The zoom stops on a pass that has gone beyond 6.3, so the size may exceed it by a frame's step
  // or so, never land below.
  EXPECT_LT(camera().size, 6.3f + 2 * kDt);
  EXPECT_EQ(countOf("host", "op", "ShowWin"), 3);
  EXPECT_EQ(countOf("log", "text", "end2"), 1);
  run(1);
  EXPECT_NEAR(get("next").localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(get("Main Camera").position().x, 0.0f, 0.05f);
  EXPECT_NEAR(get("Main Camera").position().y, 0.0f, 0.05f);

  // The flicker and the waves go on until the scene is left.
  run(10);
  EXPECT_EQ(world.system<Timers>().liveRoutines(), 2u);
  EXPECT_EQ(countOf("host", "op", "ShowWin"), 3);
  world.system<Input>().fingerDown(0, screenOf("next"));
  // Stops at the end of the frame, where the scene asked for by the press can still be read as
  // pending.
  engine.stepUntilFrameEnd(kDt);
  EXPECT_EQ(world.pendingScene(), 3);
}

TEST_F(Land1Finale, AFailingHostShellIsIgnoredAndTheLevelStillEnds) {
  // Set before the first hole, so each of the three ShowWin calls meets the failing shell; they
  // are still traced.
  world.system<HostShell>().setFailing(true);
  playToTheSwitch();
  tap("on");
  ASSERT_TRUE(until([&] { return countOf("log", "text", "scene end") == 1; }, 40, "the zoom done"));
  EXPECT_EQ(countOf("host", "op", "ShowWin"), 3);
  run(1);
  EXPECT_TRUE(tappable("next"));
  EXPECT_NEAR(get("next").localScale().x, 1.0f, 1e-3f);
}
