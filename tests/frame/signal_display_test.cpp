// The signal display with the numbers of both survey levels: sweeps, hops, the lit bars' flicker
// and the waves.

#include "frame/signal_display.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/frame/kit_stage.h"

using namespace derrick;
using derrick::testing::KitStage;

namespace {

struct Survey : Component {
  int checkFreq = 0;
  static float nailPosX;
  std::vector<float> hops;  // the signal's x during each sweep, noted at its "end"
  // Stays negative until the sweeps have finished, so a routine that never ends fails the time
  // checks.
  double doneAt = -1;
  // The hops are taken by value: the coroutine outlives the call that starts it, and a reference
  // to the caller's temporary would dangle after the first wait.
  Routine sweeps(SignalHops hops) {
    co_await signalSweeps(world(), hops);
    doneAt = world().clock().time;
  }
};
float Survey::nailPosX = 0;

struct SurveyStage : KitStage {
  Survey& level = world.create("level").add<Survey>();
  std::vector<std::string> logs;
  SurveyStage() {
    // The field is static and outlives each stage, so it is reset here to keep one test's value
    // out of the next.
    Survey::nailPosX = 0;
    for (const char* name : {"1", "2", "3", "4", "5", "wave1", "wave2", "wave3", "wave4", "wave5"})
      sprite(name).get<Sprite>().color = white(0);
    world.create("signal").setLocalPosition({-8.4f, 1.5f, 0});
    world.onLog = [this](std::string_view text) {
      logs.emplace_back(text);
      // Noted as the sweep ends, so each entry is the spot where that sweep ran; the hop to the
      // next spot has to come after the "end" line.
      if (text == "end") level.hops.push_back(get("signal").localPosition().x);
    };
  }
  float alpha(const char* name) { return get(name).get<Sprite>().color.a; }
  int count(const std::string& line) { return static_cast<int>(std::count(logs.begin(), logs.end(), line)); }
};

}  // namespace

TEST(SignalDisplay, ASweepLightsEachBarInTurnForLongerAndLongerAndEndsAfterTwoPointOneSeconds) {
  SurveyStage s;
  startRoutine(s.level, sweepBars(s.world));
  struct Step {
    double at;
    const char* lit;  // the one bar shown then
  };
  double now = 0;
  for (const Step& step : {Step{0.05, nullptr}, Step{0.2, "1"}, Step{0.45, "2"}, Step{0.75, "3"},
                           Step{1.2, "4"}, Step{1.75, "5"}, Step{2.15, nullptr}}) {
    // The steps hold times since the start, while run takes a duration, hence the difference.
    s.run(step.at - now);
    now = step.at;
    // At most one bar may be lit at each moment. A null lit means none, and it is tested before
    // the comparison because a string must not be compared with a null pointer. The bar is made a
    // string so that the text is compared and not the address.
    for (const char* bar : {"1", "2", "3", "4", "5"})
      EXPECT_EQ(s.alpha(bar), step.lit && std::string(bar) == step.lit ? 1.0f : 0.0f)
          << bar << " at " << step.at;
  }
  EXPECT_EQ(s.logs, std::vector<std::string>{"end"});
}

TEST(SignalDisplay, TheSeaSurveyCountsFirstThreeSweepsWithTwoHops) {
  SurveyStage s;
  // The count rises before the hop is decided: sweeps 1 and 2 are followed by hops, and the third
  // reaches the limit and ends the run. Hop n lands on base + n * step, so -8.48 + 2.23 = -6.25
  // and -8.48 + 4.46 = -4.02.
  startRoutine(s.level, s.level.sweeps({.count = s.level.checkFreq,
                                        .limit = 3,
                                        .countFirst = true,
                                        .offset = Survey::nailPosX,
                                        .base = -8.48f,
                                        .step = 2.23f,
                                        .y = 1.5f}));
  s.run(7);
  EXPECT_EQ(s.level.checkFreq, 3);
  EXPECT_EQ(s.count("end"), 3);
  ASSERT_EQ(s.level.hops.size(), 3u);
  EXPECT_NEAR(s.level.hops[0], -8.4f, 1e-6f) << "the first sweep runs where the scene put the signal";
  EXPECT_NEAR(s.level.hops[1], -6.25f, 1e-4f);
  EXPECT_NEAR(s.level.hops[2], -4.02f, 1e-4f);
  EXPECT_NEAR(s.get("signal").localPosition().x, -4.02f, 1e-4f) << "no hop after the last sweep";
  EXPECT_NEAR(s.level.doneAt, 3 * 2.1, 0.1);
}

TEST(SignalDisplay, TheLandSurveyCountsAtEachHopSixSweepsWithFiveHops) {
  SurveyStage s;
  // Without countFirst the count rises with each hop, so a limit of 5 gives five hops and a sixth
  // sweep at the last spot. The fifth hop lands on -8.17 + 5 * 2.4491 = 4.0755, within the
  // tolerance of 4.08.
  startRoutine(s.level, s.level.sweeps({.count = s.level.checkFreq,
                                        .limit = 5,
                                        .offset = Survey::nailPosX,
                                        .base = -8.17f,
                                        .step = 2.4491f,
                                        .y = 1.5f}));
  // Six sweeps take about 12.6 s, and a seventh would not log its "end" before 14.7 s; doneAt is
  // what shows that the run stopped after six.
  s.run(14);
  EXPECT_EQ(s.level.checkFreq, 5);
  EXPECT_EQ(s.count("end"), 6);
  const float spots[] = {-5.72f, -3.27f, -0.82f, 1.63f, 4.08f};
  ASSERT_EQ(s.level.hops.size(), 6u);
  for (int k = 1; k <= 5; ++k) EXPECT_NEAR(s.level.hops[k], spots[k - 1], 0.005f) << "hop " << k;
  EXPECT_NEAR(s.level.doneAt, 6 * 2.1, 0.15);
  EXPECT_NEAR(s.get("signal").localPosition().y, 1.5f, 1e-6f);
}

TEST(SignalDisplay, TheLitBarsFlickerAndTheWavesRunUntilTheSceneIsLeft) {
  SurveyStage s;
  startRoutine(s.level, lightBars(s.world));
  startRoutine(s.level, runWaves(s.world));
  s.run(0.35);  // the waves: the first shown at 0.1 s, replaced by the second at 0.3 s
  EXPECT_EQ(s.alpha("wave1"), 0);
  EXPECT_EQ(s.alpha("wave2"), 1);
  s.run(1.8);  // 2.15 s: every bar lit
  for (const char* bar : {"1", "2", "3", "4", "5"}) EXPECT_EQ(s.alpha(bar), 1) << bar;
  EXPECT_EQ(s.count("end2"), 1);
  s.run(0.1);  // 2.25: "5" off
  EXPECT_EQ(s.alpha("5"), 0);
  s.run(0.2);  // 2.45: "4" off too
  EXPECT_EQ(s.alpha("4"), 0);
  s.run(0.7);  // 3.15: both back on
  EXPECT_EQ(s.alpha("4"), 1);
  EXPECT_EQ(s.alpha("5"), 1);
  s.run(30);
  // Both routines are still waiting after more than 33 s, and "end2" has not been logged again:
  // the bars light up in turn once, and after that only the flicker repeats.
  EXPECT_EQ(s.world.system<Timers>().liveRoutines(), 2u);
  EXPECT_EQ(s.count("end2"), 1);
  for (const char* bar : {"1", "2", "3"}) EXPECT_EQ(s.alpha(bar), 1) << "only 4 and 5 flicker";
}
