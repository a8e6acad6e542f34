/*
 * Checks the easing curves as plain functions of a time from 0 to 1, without a World: first their
 * end values, then chosen points against closed formulas, and last the numbers by which scene data
 * names curves and loop types.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/tween/tween.h"

using namespace derrick;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExceptPunchWhichEndsAtRest) {
  for (int n = 0; n < kEaseCount; ++n) {
    // Dereferenced unchecked, so each number below kEaseCount must give a curve; a gap in the
    // numbering would break this loop.
    Ease e = *easeFromNumber(n);
    SCOPED_TRACE(std::string(easeName(e)));
    EXPECT_NEAR(easeAt(e, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(easeAt(e, 1), e == Ease::punch ? 0.0f : 1.0f, 1e-6f);
  }
}

TEST(Ease, CurvesMatchTheirClosedFormsInBetween) {
  const double pi = 3.14159265358979323846;
  struct Case {
    Ease e;
    float t;
    double expected;
  };
  // Expected values are worked out in double from the formulas. For easeOutBounce at 0.25 that is
  // 7.5625 * 0.25 * 0.25, about 0.473. Some curves leave the range: easeOutBack at 0.5 gives 1 -
  // 0.3377 + 0.4254, about 1.088, so callers may not assume results between 0 and 1.
  const Case cases[] = {
      {Ease::linear, 0.25f, 0.25},
      {Ease::linear, 0.75f, 0.75},
      {Ease::easeInQuad, 0.5f, 0.25},
      {Ease::easeOutQuad, 0.25f, 0.4375},
      {Ease::easeOutQuad, 0.75f, 0.9375},
      {Ease::easeInOutQuad, 0.25f, 0.125},
      {Ease::easeInOutQuad, 0.75f, 0.875},
      {Ease::easeInOutCubic, 0.25f, 0.0625},
      {Ease::easeInOutCubic, 0.75f, 0.9375},
      {Ease::easeOutQuint, 0.5f, 1 - 1.0 / 32},
      {Ease::easeOutSine, 0.5f, std::sin(pi / 4)},
      {Ease::easeInOutSine, 0.25f, (1 - std::cos(pi / 4)) / 2},
      {Ease::easeInOutSine, 0.5f, 0.5},
      {Ease::easeInExpo, 0.5f, 1.0 / 32},
      {Ease::easeOutExpo, 0.5f, 1 - 1.0 / 32},
      {Ease::easeOutCirc, 0.5f, std::sqrt(0.75)},
      {Ease::easeOutBounce, 0.25f, 7.5625 / 16},
      {Ease::easeOutBounce, 0.5f, 0.765625},
      {Ease::easeInBounce, 0.5f, 1 - 0.765625},
      {Ease::easeOutBack, 0.5f, 1 - 2.70158 / 8 + 1.70158 / 4},
      {Ease::easeInBack, 0.5f, 2.70158 / 8 - 1.70158 / 4},
      {Ease::easeInOutBack, 0.5f, 0.5},
      {Ease::easeOutElastic, 0.5f, 1 + std::pow(2.0, -5) * 0.5},
      {Ease::easeInOutElastic, 0.5f, 1 + 0.5 * std::sin(-1.125 * 2 * pi / 4.5)},
      {Ease::spring, 1.0f / 3, 1 + (2.0 / 3) * std::exp(-5.0 / 3)},
      {Ease::punch, 0.125f, 1.0},
      {Ease::punch, 0.5f, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(easeName(c.e)) + " at " + std::to_string(c.t));
    // Looser than the check of the end values, since a float result is compared with a formula
    // computed in double.
    EXPECT_NEAR(easeAt(c.e, c.t), c.expected, 1e-5);
  }
}

TEST(Ease, NumbersFollowTheListThatSceneDataUses) {
  // These numbers are stored in scene data, so inserting or reordering a curve would silently
  // change existing scenes.
  EXPECT_EQ(easeFromNumber(1), Ease::easeOutQuad);
  EXPECT_EQ(easeFromNumber(21), Ease::linear);
  EXPECT_EQ(easeFromNumber(22), Ease::spring);
  EXPECT_EQ(easeFromNumber(24), Ease::easeOutBounce);
  EXPECT_EQ(easeFromNumber(27), Ease::easeOutBack);
  EXPECT_EQ(easeFromNumber(31), Ease::easeInOutElastic);
  EXPECT_EQ(easeFromNumber(32), Ease::punch);
  // 32 is the last valid number. Anything outside the list gives no value instead of a default
  // curve.
  EXPECT_EQ(easeFromNumber(33), std::nullopt);
  EXPECT_EQ(easeFromNumber(-1), std::nullopt);
  EXPECT_EQ(easeName(Ease::easeInOutSine), "easeInOutSine");
  EXPECT_EQ(loopTypeFromNumber(2), LoopType::pingPong);
  EXPECT_EQ(loopTypeFromNumber(3), std::nullopt);
}
