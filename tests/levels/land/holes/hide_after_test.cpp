/*
 * Shows a panel twice and steps through its one second in tenths, checking that it grows in and is
 * switched off again each time.
 */
#include "levels/land/holes/hide_after.h"

#include <gtest/gtest.h>

#include "platform/app/engine.h"

using namespace derrick;

TEST(HideAfter, PopsInEachTimeItIsShownAndSwitchesItselfOffAfterItsTime) {
  Engine engine;
  World& w = engine.world();
  SceneObject& panel = w.create("panel");
  panel.setActive(false);
  panel.add<HideAfter>().seconds = 1;
  for (int shown = 1; shown <= 2; ++shown) {
    SCOPED_TRACE("shown " + std::to_string(shown));
    panel.setActive(true);
    engine.step(0.1f);
    EXPECT_LT(panel.localScale().x, 1.0f) << "it grows in";
    // These bring the time to 0.9 s, still short of the limit; the two later steps reach 1.1 s,
    // clear of any rounding at exactly 1.
    for (int i = 0; i < 8; ++i) engine.step(0.1f);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);
    engine.step(0.1f);
    engine.step(0.1f);
    EXPECT_FALSE(panel.activeSelf());
  }
}
