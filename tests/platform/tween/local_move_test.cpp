/*
 * Checks moves of an object's local position in a World stepped by hand. moveLocal() registers a
 * move, the LocalMoves system carries it on once a frame after the updates, and its action runs on
 * arrival. The tests cover delay, curve and a frozen clock, and what ends a move early without its
 * action.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/tween/tween.h"

using namespace derrick;

namespace {

constexpr float kDt = 0.05f;

void frame(World& w) {
  w.beginFrame(kDt);
  w.runStarts();
  w.runUpdates();
  w.system<LocalMoves>().advance();
  w.endFrame();
}

void run(World& w, float seconds) {
  // Rounded, not cut off: 0.35 / 0.05 may come out just under 7 in floats, and cutting it would
  // lose a frame.
  for (long i = 0, n = std::lround(seconds / kDt); i < n; ++i) frame(w);
}

struct Banner : Component {};

}  // namespace

TEST(LocalMove, BannerArrivesAfterItsDelayOnItsCurveAndThenRunsItsAction) {
  World w;
  SceneObject& canvas = w.create("Canvas");
  SceneObject& panel = w.create("imageToDisplay", &canvas);
  // The parent is moved off the origin so that a move working on world positions would miss the
  // values checked below.
  canvas.setPosition({5, 0, 0});
  panel.setLocalPosition({-20, -1.66f, 1});
  int arrived = 0;
  moveLocal(
      panel,
      {.to = {0, -1.66f, 1}, .duration = 0.7f, .delay = 0.2f, .curve = Ease::easeOutBack, .onDone = [&] {
         ++arrived;
         w.clock().rate = 0;  // the game stands still while the banner shows
       }});
  run(w, 0.2f);
  EXPECT_FLOAT_EQ(panel.localPosition().x, -20) << "still waiting out its delay";
  run(w, 0.35f);
  // At 0.55 s the delay has used 0.2, which leaves 0.35 of 0.7, half the curve. easeOutBack is
  // already past its end there, so x is about 1.75, beyond the target 0.
  EXPECT_NEAR(panel.localPosition().x, -20 + 20 * easeAt(Ease::easeOutBack, 0.5f), 1e-3f);
  run(w, 0.35f);
  // Compared exactly: the last step must put the panel on the target itself, not on a value
  // computed close to it.
  EXPECT_EQ(panel.localPosition(), (Vec3{0, -1.66f, 1}));
  EXPECT_EQ(arrived, 1);
  EXPECT_FALSE(isMovingLocal(panel));
  EXPECT_EQ(w.clock().rate, 0);
}

TEST(LocalMove, FrozenClockHoldsTheMove) {
  World w;
  SceneObject& o = w.create("o");
  moveLocal(o, {.to = {1, 0, 0}, .duration = 1});
  run(w, 0.5f);
  w.clock().rate = 0;
  // Three seconds would finish the move three times over; at rate zero none of that time counts.
  run(w, 3);
  EXPECT_NEAR(o.localPosition().x, 0.5f, 1e-5f);
}

TEST(LocalMove, NewMoveReplacesTheOldOneWhoseActionNeverRuns) {
  // Closing the banner while it is still arriving must not freeze the clock afterwards.
  World w;
  SceneObject& panel = w.create("imageToDisplay");
  panel.setLocalPosition({-20, 0, 0});
  int freezes = 0, leaves = 0;
  moveLocal(panel, {.to = {0, 0, 0}, .duration = 0.7f, .delay = 0.2f, .onDone = [&] { ++freezes; }});
  run(w, 0.5f);
  // The new move replaces the old one as soon as it is issued, although it still has its own delay
  // to wait out.
  moveLocal(panel,
            {.to = {-11112.95f, -1.66f, 1}, .duration = 0.7f, .delay = 0.2f, .onDone = [&] { ++leaves; }});
  float x = panel.localPosition().x;
  run(w, 0.2f);
  EXPECT_FLOAT_EQ(panel.localPosition().x, x) << "the replaced move stopped where it stood";
  run(w, 1);
  EXPECT_EQ(freezes, 0);
  EXPECT_EQ(leaves, 1);
  EXPECT_EQ(panel.localPosition(), (Vec3{-11112.95f, -1.66f, 1}));
}

TEST(LocalMove, ActionMayStartANewMoveOfTheSameObject) {
  World w;
  SceneObject& o = w.create("o");
  int legs = 0;
  moveLocal(o, {.to = {1, 0, 0}, .duration = 0.5f, .onDone = [&] {
                  ++legs;
                  // Issued while the first move is being finished, so finishing it must not sweep
                  // away the move its action has just registered.
                  moveLocal(o, {.to = {0, 0, 0}, .duration = 0.5f, .onDone = [&] { ++legs; }});
                }});
  run(w, 1.5f);
  EXPECT_EQ(legs, 2);
  EXPECT_EQ(o.localPosition(), (Vec3{}));
}

TEST(LocalMove, MoveEndsWithItsObjectItsOwnerOrTheScene) {
  World w;
  int actions = 0;
  auto count = [&] { ++actions; };
  SceneObject& gone = w.create("gone");
  moveLocal(gone, {.to = {1, 0, 0}, .duration = 1, .onDone = count});
  SceneObject& ownerHolder = w.create("Canvas");
  auto& banner = ownerHolder.add<Banner>();
  SceneObject& a = w.create("a");
  SceneObject& b = w.create("b");
  // The owner is a component on another object. Removing it must end the move although the moved
  // object lives on.
  moveLocal(a, {.to = {1, 0, 0}, .duration = 1, .onDone = count, .owner = &banner});
  SceneObject& otherHolder = w.create("Canvas2");
  auto& other = otherHolder.add<Banner>();
  moveLocal(b, {.to = {1, 0, 0}, .duration = 1, .onDone = count, .owner = &other});
  frame(w);
  gone.destroy();
  ownerHolder.remove(banner);
  // The owner goes here together with its object, which has to count the same as removing the
  // component.
  otherHolder.destroy();
  EXPECT_FALSE(isMovingLocal(a));
  EXPECT_FALSE(isMovingLocal(b));
  SceneObject& c = w.create("c");
  // Started after the others ended, so this move is left for the scene change alone to end.
  moveLocal(c, {.to = {1, 0, 0}, .duration = 1, .onDone = count});
  w.loadSceneNow(2);
  run(w, 2);
  EXPECT_EQ(actions, 0);
}
