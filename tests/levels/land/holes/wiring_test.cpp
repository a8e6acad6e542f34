// The wiring phase of the first land level: the wires' handle, their placing test, the batches.

#include <cmath>

#include <gtest/gtest.h>

#include "levels/land/holes/s1_nail_drag.h"
#include "tests/levels/land/holes/land1_fixture.h"

using namespace derrick;

namespace {

// Every test starts with all drilling and nailing played through. A fatal failure in SetUp makes
// gtest skip the test body, so no test runs against a level that never reached its wires.
struct Land1Wiring : derrick::testing::Land1 {
  void SetUp() override {
    drillAll();
    nailAll();
    ASSERT_TRUE(waitDraggable("wire4", 15));
  }
  // Placing removes the handle, and its absence is the sign used here. A wire that was never
  // offered has no handle either, so ask this only of a wire that has been draggable.
  bool placed(const std::string& wire) { return get(wire).tryGet<s1_nail_drag>() == nullptr; }
};

}  // namespace

// Two wires are needed because placing one uses it up: wire2 tries the bound along x, wire3 along
// y.
TEST_F(Land1Wiring, AWireIsPlacedOnlyStrictlyInsideHalfAUnitOfItsOutline) {
  for (const char* wire : {"wire2", "wire3"}) {
    SCOPED_TRACE(wire);
    const std::string outline = std::string(wire) + "a";
    // Held near (-5, 3), where a half unit either way is exact in floats, and stepped in place.
    press(wire);
    moveBy(Vec3{-5.0f, 3.0f, 0} - get(wire).position(), 10);
    s1_nail_drag& handle = get(wire).get<s1_nail_drag>();
    // A touch at the finger's present place, so that each touchDrag repeats the placing test
    // without carrying the wire away.
    const Touch still{0, finger.toScreen(fingerAt())};
    handle.touchDrag(still);
    // Read after one such step, when the handle has put the wire where this touch holds it; the
    // bounds below are exact only relative to that position.
    const Vec3 a = get(wire).position();
    // The outline moves while the wire stands still, and the handle is called directly, so no
    // frame passes between the two. Once the wire is placed its handle is gone and this reference
    // must not be used; the fatal check in the loop stops before a further step could do so.
    auto stepWithOutlineAt = [&](Vec3 b) {
      get(outline).setPosition(b);
      handle.touchDrag(still);
    };
    // For a wire at (-5, 3) these are x = -4.5 and -5.5, then y = 3.5 and 2.5. A distance of
    // exactly 0.5 must not place it.
    const Vec3 exactlyHalf[] = {
        {a.x + 0.5f, a.y, 0}, {a.x - 0.5f, a.y, 0}, {a.x, a.y + 0.5f, 0}, {a.x, a.y - 0.5f, 0}};
    for (const Vec3& b : exactlyHalf) {
      stepWithOutlineAt(b);
      ASSERT_FALSE(placed(wire)) << "outline at " << b.x - a.x << ", " << b.y - a.y;
    }
    // A hair closer on one axis (x for the first wire, y for the second) places it.
    Vec3 hair = std::string(wire) == "wire2" ? Vec3{std::nextafter(a.x + 0.5f, a.x), a.y, 0}
                                             : Vec3{a.x, std::nextafter(a.y - 0.5f, a.y), 0};
    // nextafter gives the neighbouring float on the wire's side: from -4.5 towards -5 that is
    // about -4.5000005, so the distance is just under 0.5.
    stepWithOutlineAt(hair);
    EXPECT_TRUE(placed(wire));
    lift();
  }
}

TEST_F(Land1Wiring, APlacedWireStaysWhereItWasInvisibleAndAMissSpringsBack) {
  const Vec3 home = get("wire1").position();
  const int homeOrder = order("wire1");
  press("wire1");
  EXPECT_EQ(order("wire1"), 65);
  EXPECT_EQ(alpha("wire1a"), 1.0f) << "the outline shows where it goes";
  moveBy({1.5f, 0.2f, 0});
  lift();
  EXPECT_NEAR(get("wire1").position().x, home.x, 1e-4f);
  EXPECT_NEAR(get("wire1").position().y, home.y, 1e-4f);
  EXPECT_EQ(order("wire1"), homeOrder);
  EXPECT_EQ(alpha("wire1a"), 0.0f);

  press("wire1");
  // The whole way to the outline with the finger still down: the wire must be placed during the
  // drag, not at the release.
  moveBy(get("wire1a").position() - get("wire1").position());
  ASSERT_TRUE(placed("wire1"));
  // Taken as the wire stands, not from the outline, since it may be placed before it gets there.
  // The finger then moves on by (2, 2), and a full second passes, to show that neither the touch
  // nor the pulse still acts on it.
  const Vec3 where = get("wire1").position();
  const Vec3 scaleThen = get("wire1").localScale();
  moveBy({2, 2, 0});
  lift();
  run(1);
  EXPECT_EQ(get("wire1").position(), where) << "it stays where it was placed";
  EXPECT_EQ(get("wire1").localScale(), scaleThen) << "its pulse stays paused";
  EXPECT_EQ(alpha("wire1"), 0.0f);
  EXPECT_EQ(get("wire1").tryGet<BoxCollider>(), nullptr);
  EXPECT_EQ(alpha("wire1a"), 1.0f);
  // The outline, not the wire, becomes a child of "wires"; the batch test counts these children.
  EXPECT_EQ(get("wire1a").parent(), &get("wires"));
  EXPECT_NEAR(get("wire1a").localScale().x, 1.0f, 1e-4f);
}

TEST_F(Land1Wiring, TheBatchesAreExactCountsOfThePlacedWiresAndActOnce) {
  EXPECT_EQ(get("wires").children().size(), 0u);
  // Out of order on purpose: three placed wires must not start the second batch, whichever three
  // they are.
  for (int n : {3, 1, 2}) placeWire(n);
  run(2);
  EXPECT_EQ(countOf("call", "method", "wiresRemaining"), 0);
  EXPECT_NEAR(get("Main Camera").position().x, -4.8f, 1e-4f);
  EXPECT_FALSE(draggable("wire5")) << "wires 5 and 6 wait for the whole first batch";

  placeWire(4);
  ASSERT_TRUE(waitDraggable("wire6", 5));
  EXPECT_TRUE(draggable("wire5"));
  EXPECT_EQ(countOf("call", "method", "wiresRemaining"), 1);
  EXPECT_NEAR(get("Main Camera").position().x, 4.8f, 1e-4f);
  EXPECT_NEAR(get("hit1").localPosition().x, 4.48f, 1e-4f);

  // Wire 6 goes before wire 5, so the last number alone must not arm the switch; only the sixth
  // placed wire does.
  placeWire(6);
  frames(5);
  EXPECT_FALSE(tappable("on"));
  placeWire(5);
  frames(2);
  EXPECT_TRUE(tappable("on"));
  EXPECT_EQ(alpha("arrw"), 1.0f);
  EXPECT_EQ(get("wires").children().size(), 6u);

  tap("on");
  frames(30);
  EXPECT_FALSE(tappable("on")) << "the switch works once and is not armed again";
  EXPECT_EQ(alpha("arrw"), 0.0f);
  EXPECT_EQ(countOf("call", "method", "onBtn"), 1);
  // Still one: the step at four placed wires did not run again as the count went on to six.
  EXPECT_EQ(countOf("call", "method", "wiresRemaining"), 1);
}
