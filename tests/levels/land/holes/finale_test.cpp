// The finale of the first land level: the switch, the signal's sweeps and hops, the zoom-out.

#include <gtest/gtest.h>

#include "platform/services/host_shell.h"
#include "platform/time/time.h"
#include "tests/levels/land/holes/land1_fixture.h"

using namespace derrick;
using derrick::testing::kLand1Dt;
using derrick::testing::kSpotX;

namespace {

struct Land1Finale : derrick::testing::Land1 {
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
  seconds(1.1);
  EXPECT_NEAR(at("on").localPosition().x, -2.02f, 1e-4f);
  EXPECT_NEAR(at("on").localPosition().y, -0.43f, 1e-4f);

  // Each sweep ends with "end"; after sweeps 1..5 the signal hops on to the next spot.
  std::vector<float> hops;
  double firstEnd = -1, lastEnd = -1;
  ASSERT_TRUE(until(
      [&] {
        const int ends = trace.count("log end");
        if (ends > static_cast<int>(hops.size()) && ends <= 6) {
          hops.push_back(at("signal").localPosition().x);
          (firstEnd < 0 ? firstEnd : lastEnd) = w.clock().time;
        }
        return trace.count("log check finish") == 1;
      },
      40, "six sweeps"));
  ASSERT_EQ(hops.size(), 6u);
  for (int k = 1; k < 6; ++k) EXPECT_NEAR(hops[k - 1], kSpotX[k], 0.005f) << "hop " << k;
  EXPECT_NEAR(lastEnd - firstEnd, 5 * 2.1, 0.2) << "2.1 s a sweep";
  EXPECT_EQ(level().checkFreq, 5);
  EXPECT_FALSE(w.resolve(level().landFreq)->activeSelf());
  EXPECT_TRUE(w.resolve(level().vanFreqCheck)->activeSelf());
  EXPECT_EQ(at("1").parent(), w.resolve(level().vanFreqCheck)) << "the bars are the van's now";

  // The first zoom pass adds one frame's duration to the size.
  ASSERT_TRUE(until([&] { return camera().size != 3.2f; }, 1, "the first zoom pass"));
  EXPECT_NEAR(camera().size, 3.2f + kLand1Dt, 1e-5f);
  ASSERT_TRUE(until([&] { return trace.count("log scene end") == 1; }, 10, "the zoom done"));
  EXPECT_GT(camera().size, 6.3f);
  EXPECT_LT(camera().size, 6.3f + 2 * kLand1Dt);
  EXPECT_EQ(trace.count("host ShowWin"), 3);
  EXPECT_EQ(trace.count("log end2"), 1);
  seconds(1);
  EXPECT_NEAR(at("next").localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(at("Main Camera").position().x, 0.0f, 0.05f);
  EXPECT_NEAR(at("Main Camera").position().y, 0.0f, 0.05f);

  // The flicker and the waves go on until the scene is left.
  seconds(10);
  EXPECT_EQ(w.system<Timers>().liveRoutines(), 2u);
  EXPECT_EQ(trace.count("host ShowWin"), 3);
  w.system<Input>().fingerDown(0, pixel(centreOf(at("next"))));
  engine.stepUntilFrameEnd(kLand1Dt);
  EXPECT_EQ(w.pendingScene(), 3);
}

TEST_F(Land1Finale, AFailingHostShellIsIgnoredAndTheLevelStillEnds) {
  w.system<HostShell>().setFailing(true);
  playToTheSwitch();
  tap("on");
  ASSERT_TRUE(until([&] { return trace.count("log scene end") == 1; }, 40, "the zoom done"));
  EXPECT_EQ(trace.count("host ShowWin"), 3);
  seconds(1);
  EXPECT_TRUE(tappable("next"));
  EXPECT_NEAR(at("next").localScale().x, 1.0f, 1e-3f);
}
