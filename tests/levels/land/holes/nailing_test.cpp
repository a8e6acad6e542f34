// The nailing phase of the first land level: the sensors, their handle, the hammer's knocks.

#include <gtest/gtest.h>

#include "levels/collision_script.h"
#include "levels/land/holes/s1_nail_drag.h"
#include "tests/levels/land/holes/land1_fixture.h"

using namespace derrick;
using Land1Nailing = derrick::testing::Land1;
using derrick::testing::kSpotX;

namespace {

std::string name(const char* base, int n) { return base + std::to_string(n); }

}  // namespace

// Six rounds of one cycle: the nail goes into its hole, then the hammer picks it up from there.
// Round n can only begin once round n-1 has ended, because the next nail gets its handle after the
// hammer has gone; hence the fatal waits, without which one missing handle would fail every later
// check for the wrong reason.
TEST_F(Land1Nailing, EachNailLandsInItsOwnHoleAndIsKnockedDownInFourSteps) {
  drillAll();
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE("nail " + std::to_string(n));
    const std::string nail = name("nail", n);
    ASSERT_TRUE(waitDraggable(nail, 15));
    // Nails 1 to 4 are offered at one place with the camera at -4.8; nails 5 and 6 at another with
    // the camera at 4.8. That is what n < 5 picks here and for the hammer below.
    EXPECT_NEAR(get(nail).position().x, n < 5 ? -4.91f : 3.08f, 1e-4f);
    EXPECT_NEAR(get(nail).position().y, n < 5 ? 3.34f : 3.07f, 1e-4f);
    EXPECT_NEAR(get("Main Camera").position().x, n < 5 ? -4.8f : 4.8f, 1e-4f);
    dragOnto(nail, name("col", n));
    // kSpotX counts from 0, so nail 1 is checked against kSpotX[0]. The value is local to the
    // nail's parent, unlike the world positions above.
    EXPECT_NEAR(get(nail).localPosition().x, kSpotX[n - 1], 0.005f) << "in its own hole";
    EXPECT_EQ(order(nail), 60) << "keeps its lift after the contact";
    EXPECT_EQ(get(nail).tryGet<BoxCollider>(), nullptr);

    ASSERT_TRUE(waitDraggable("hammerPick", 5));
    EXPECT_NEAR(get("hammerPick").position().x, n < 5 ? -5.76f : 2.64f, 1e-4f);
    const BoxCollider& box = get("hammerPick").get<BoxCollider>();
    EXPECT_EQ(box.center.x, 0.65f);
    EXPECT_EQ(box.center.y, 0.37f);
    // The drag ends on the flag rather than on arrival, so the frame read next is that of the
    // contact and the four seconds below are measured from there.
    ASSERT_TRUE(dragOntoUntil("hammerPick", name("nailcol", n), [&] { return level().nailPosYCheck; }));
    const auto start = world.clock().frame;
    EXPECT_FALSE(get("hammerPick").get<BoxCollider>().enabled()) << "off while knocking";
    EXPECT_EQ(get(name("nailcol", n)).tryGet<BoxCollider>(), nullptr);
    // The hammer stands 2.42 further right for each nail: -9.22 for nail 1, -9.22 + 5 * 2.42 =
    // 2.88 for nail 6.
    EXPECT_NEAR(get("hammerPick").localPosition().x, -9.22f + 2.42f * static_cast<float>(n - 1), 1e-3f);
    ASSERT_TRUE(until([&] { return !level().nailPosYCheck; }, 8, "the nail down"));
    // Four steps of 0.1 down, a second each: 1.5 to 1.1.
    EXPECT_NEAR(static_cast<double>(world.clock().frame - start) * kDt, 4.0, 0.1);
    EXPECT_NEAR(get(nail).localPosition().y, 1.1f, 1e-3f);
    EXPECT_NEAR(get(nail).localPosition().x, kSpotX[n - 1], 0.005f);
    // The count is taken when the flag drops and again half a second later. Only its not growing
    // is checked, so this holds in every round although the trace keeps adding up over all nails.
    const int knocks = countOf("call", "method", "nailDown");
    run(0.5);
    EXPECT_EQ(countOf("call", "method", "nailDown"), knocks)
        << "the hammer's exit replaced its step: no knock follows";
  }
  EXPECT_EQ(gm.nailCount, 6);
  // Six nails need five shifts, one between each two: 5 * -2.4491 = -12.2455 here, and 5 * -2.42 =
  // -12.1 for the hammer.
  EXPECT_NEAR(s1::nailPosX, 5 * -2.4491f, 1e-4f);
  EXPECT_NEAR(s1::hammerPosX, -12.1f, 1e-4f);
  EXPECT_EQ(countOf("log", "text", "dead end2"), 1);
  EXPECT_EQ(countOf("host", "op", "ShowWin"), 2);
  EXPECT_TRUE(world.resolve(level().TipsPanel)->activeSelf());
  ASSERT_TRUE(until([&] { return countOf("call", "method", "showWires") == 1; }, 5, "the wires begin"));
  // Nails 5 and 6 had left the camera at 4.8, so this proves that it came back for the wires.
  EXPECT_NEAR(get("Main Camera").position().x, -4.8f, 1e-4f);
}

TEST_F(Land1Nailing, OnlyTheOfferedNailAndItsHoleReactAndAMissSpringsBack) {
  drillAll();
  ASSERT_TRUE(waitDraggable("nail1", 15));
  // A nail not yet offered is known by its missing drag component; its hole, by its missing
  // CollisionScript.
  for (int n = 2; n <= 6; ++n) EXPECT_EQ(get(name("nail", n)).tryGet<s1_nail_drag>(), nullptr) << n;
  EXPECT_NE(get("col1").tryGet<CollisionScript>(), nullptr);
  EXPECT_EQ(get("col2").tryGet<CollisionScript>(), nullptr);
  // Read before the press, which raises the order to 60; the miss must bring back this value.
  const int home = order("nail1");

  // Onto the wrong hole: nothing takes it, and it springs back unlifted and unmarked.
  press("nail1");
  EXPECT_EQ(order("nail1"), 60);
  EXPECT_EQ(alpha("pointer1"), 1.0f);
  moveBy(centreOf("col2") - centreOf("nail1"));
  frames(5);
  lift();
  EXPECT_NEAR(get("nail1").position().x, -4.91f, 1e-4f);
  EXPECT_NEAR(get("nail1").position().y, 3.34f, 1e-4f);
  EXPECT_EQ(order("nail1"), home);
  EXPECT_EQ(alpha("pointer1"), 0.0f);
  // Nothing asked for the hammer, so the contact with the wrong hole did not count as a placed
  // nail.
  EXPECT_EQ(countOf("call", "method", "showHammer"), 0);

  dragOnto("nail1", "col1");
  ASSERT_TRUE(waitDraggable("hammerPick", 5));
  EXPECT_NE(get("nailcol1").tryGet<CollisionScript>(), nullptr);
  // The other nails' targets are shut twice over: no script to answer a contact and a disabled
  // collider to prevent one.
  for (int n = 2; n <= 6; ++n) {
    EXPECT_EQ(get(name("nailcol", n)).tryGet<CollisionScript>(), nullptr) << n;
    EXPECT_FALSE(get(name("nailcol", n)).get<BoxCollider>().enabled()) << n;
  }
  // The hammer's misses, on another nail's target and in the air: home again, but its head
  // keeps the lift.
  dragOnto("hammerPick", "nailcol2");
  EXPECT_FALSE(level().nailPosYCheck);
  drag("hammerPick", {1.5f, 1.0f, 0});
  EXPECT_NEAR(get("hammerPick").position().x, -5.76f, 1e-4f);
  EXPECT_NEAR(get("hammerPick").position().y, 3.07f, 1e-4f);
  EXPECT_EQ(order("hammer"), 60);
  EXPECT_EQ(alpha("pointer_1"), 0.0f);
  EXPECT_FALSE(level().nailPosYCheck);
  // The next nail waits until this one is down and the hammer has gone.
  EXPECT_EQ(get("nail2").tryGet<s1_nail_drag>(), nullptr);
}
