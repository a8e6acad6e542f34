// The drilling phase of the first land level: the drill, its handle, the six holes.

#include <gtest/gtest.h>

#include "frame/effects/scale_btn_effect.h"
#include "levels/collision_script.h"
#include "levels/land/holes/s1_drag.h"
#include "platform/audio/audio_source.h"
#include "platform/tween/tween.h"
#include "tests/levels/land/holes/land1_fixture.h"

using namespace derrick;
using Land1Drilling = derrick::testing::Land1;
using derrick::testing::kSpotX;

namespace {

// A spot carries the component only while it is on offer, so its presence tells which hole is
// next.
bool hasResponder(SceneObject& o) { return o.tryGet<CollisionScript>() != nullptr; }

}  // namespace

TEST_F(Land1Drilling, OnlyTheOfferedSpotReactsToTheDrill) {
  ASSERT_TRUE(waitDraggable("drill"));
  EXPECT_TRUE(hasResponder(get("col1")));
  EXPECT_TRUE(get("col1").get<BoxCollider>().isTrigger);
  for (int n = 2; n <= 6; ++n) EXPECT_FALSE(hasResponder(get("col" + std::to_string(n)))) << n;

  // Over the top, so the bit never touches spot 1, then down onto spot 2: nothing happens.
  press("drill");
  moveBy({0, 2, 0});
  // Distances are measured from "col", the bit, because that is what must meet the spot, while the
  // finger holds "drill".
  moveBy({centreOf("col2").x - centreOf("col").x, 0, 0});
  moveBy({0, centreOf("col2").y - centreOf("col").y, 0});
  frames(10);
  EXPECT_FALSE(level().drillCheck);
  EXPECT_NE(get("drill").tryGet<s1_drag>(), nullptr);
  lift();
  EXPECT_NEAR(get("drill").position().x, -8.71f, 1e-4f);
  EXPECT_NEAR(get("drill").position().y, 1.56f, 1e-4f);

  // Returns once the drag is over, with the hole still growing; drillCheck stays set until the
  // hole is done.
  drillHole(1);
  EXPECT_TRUE(level().drillCheck);
  ASSERT_TRUE(waitDraggable("drill"));
  EXPECT_EQ(gm.holeCol, 2);
  EXPECT_FALSE(hasResponder(get("col1")));
  EXPECT_FALSE(get("col1").get<BoxCollider>().enabled());
  EXPECT_FALSE(get("col1").get<BoxCollider>().isTrigger);

  // The drilled spot no longer takes the drill.
  dragOnto("drill", "col1", "col");
  frames(5);
  EXPECT_FALSE(level().drillCheck);
  EXPECT_EQ(gm.holeCol, 2);
  EXPECT_NEAR(get("drill").position().x, -8.71f, 1e-4f);
}

TEST_F(Land1Drilling, AReleaseShortOfTheSpotSpringsBackWithItsPulseAndSortingOrderRestored) {
  ASSERT_TRUE(waitDraggable("drill"));
  frames(20);
  // Read before the press, which raises the order to 60, so that the release can be compared with
  // it.
  const int home = order("driller");
  press("drill");
  EXPECT_EQ(order("driller"), 60);
  EXPECT_EQ(alpha("pointer1"), 1.0f);
  EXPECT_TRUE(get("downsound").get<AudioSource>().isPlaying());
  EXPECT_FALSE(get("driller").get<ScaleBtnEffect>().enabled());
  // Sampled after the press has switched the pulse off: an equal value after the move shows it
  // paused, a different one after the release shows it running.
  const float held = get("driller").localScale().x;
  moveBy({-0.6f, 1.4f, 0});
  EXPECT_EQ(get("driller").localScale().x, held) << "the pulse waits while the drill is held";
  lift();
  EXPECT_NEAR(get("drill").position().x, -8.71f, 1e-4f);
  EXPECT_NEAR(get("drill").position().y, 1.56f, 1e-4f);
  EXPECT_EQ(order("driller"), home);
  EXPECT_EQ(alpha("pointer1"), 0.0f);
  EXPECT_TRUE(get("driller").get<ScaleBtnEffect>().enabled());
  frames(3);
  EXPECT_NE(get("driller").localScale().x, held) << "the pulse goes on";
  EXPECT_EQ(gm.holeCol, 1);
}

// The contact leaves the order at 60 instead of restoring it, so the next handle takes 60 as the
// value to return to, and a release short of the spot then keeps it.
TEST_F(Land1Drilling, TheDrillersSortingOrderStays60AfterAContactAndTheNextHandleRecordsIt) {
  drillHole(1);
  EXPECT_EQ(order("driller"), 60);
  ASSERT_TRUE(waitDraggable("drill"));
  frame();  // the new handle starts
  EXPECT_EQ(get("drill").get<s1_drag>().sort_ord, 60);
  drag("drill", {0.3f, 1.5f, 0});
  EXPECT_EQ(order("driller"), 60);
}

TEST_F(Land1Drilling, HoleGrowthStartsWithTheDrillsSinkingAndAHoleDoneFirstSendsTheDrillBack) {
  ASSERT_TRUE(waitDraggable("drill"));
  press("drill");
  // The move stops on the frame of contact, so the scale read below is the one before any growth.
  moveBy(centreOf("col1") - centreOf("col"), 30, [&] { return level().drillCheck; });
  ASSERT_TRUE(level().drillCheck);
  const float before = get("hole1").localScale().y;
  frame();
  EXPECT_GT(get("hole1").localScale().y, before) << "the hole grows from the first frame";
  EXPECT_NEAR(get("drill").position().y, 1.56f, 1e-4f) << "while the sinking still waits out its delay";
  lift();

  // About 0.5 of scale a second: done in under two seconds, before the drill reaches 1.26.
  int grown = 0;
  // The limit of 300 frames ends the loop even if the hole never finishes.
  while (level().drillCheck && grown < 300) {
    frame();
    ++grown;
  }
  EXPECT_FALSE(level().drillCheck);
  // At about 0.5 a second, 1.96 s adds roughly 0.98 of scale, which takes the hole to the full
  // size of 1 checked next.
  EXPECT_NEAR(grown * kDt, 1.96, 0.1);
  EXPECT_GE(get("hole1").localScale().y, 1.0f);
  EXPECT_GT(get("drill").position().y, 1.26f);
  ASSERT_TRUE(waitDraggable("drill", 3));
  EXPECT_NEAR(get("drill").position().y, 1.56f, 1e-4f) << "the return replaced the sinking";
}

TEST_F(Land1Drilling, HoleGrowthDoesNotDependOnTheDrill) {
  ASSERT_TRUE(waitDraggable("drill"));
  press("drill");
  moveBy(centreOf("col1") - centreOf("col"), 10);
  ASSERT_TRUE(level().drillCheck);
  // Has to follow the contact, which is what starts the sinking; stopped earlier, there would be
  // no such tween to stop.
  stopTweens(get("drill"));  // no sinking at all
  lift();
  // The limit of 2.5 s leaves room above the 1.96 s or so that a hole takes to grow.
  ASSERT_TRUE(until([&] { return !level().drillCheck; }, 2.5, "the hole done"));
  EXPECT_GE(get("hole1").localScale().y, 1.0f);
}

// The hole is at full scale before the drill arrives, so one frame after contact is enough to
// clear drillCheck, and the drill's return still moves the counter on to 2.
TEST_F(Land1Drilling, AHoleAlreadyDeepWhenDrillingStartsIsDoneOnTheFirstFrame) {
  get("hole1").setLocalScale({1, 1, 1});
  ASSERT_TRUE(waitDraggable("drill"));
  press("drill");
  moveBy(centreOf("col1") - centreOf("col"), 30, [&] { return level().drillCheck; });
  ASSERT_TRUE(level().drillCheck);
  frame();
  EXPECT_FALSE(level().drillCheck);
  lift();
  ASSERT_TRUE(waitDraggable("drill", 3));
  EXPECT_EQ(gm.holeCol, 2);
}

TEST_F(Land1Drilling, TheCameraPansBeforeHoleFiveAndHoleFiveRaisesTheCounterItself) {
  for (int n = 1; n <= 4; ++n) drillHole(n);
  // Waiting for the responder, not just for a draggable drill, covers the camera's pan, since the
  // spot is offered only after it.
  ASSERT_TRUE(until([&] { return hasResponder(get("col5")); }, 10, "spot 5 offered"));
  EXPECT_NEAR(get("Main Camera").position().x, 4.8f, 1e-4f) << "spot 5 is offered once the camera is right";
  EXPECT_NEAR(get("drill").position().x, 0.74f, 1e-4f);
  EXPECT_NEAR(get("hit2").localPosition().x, 4.48f, 1e-4f);
  EXPECT_EQ(countOf("call", "method", "moveDrill"), 1);

  drillHole(5);
  ASSERT_TRUE(until([&] { return !level().drillCheck; }, 5, "hole 5 done"));
  // Read as soon as drillCheck clears, before the drill is back, which is what tells the two ways
  // of raising the counter apart.
  EXPECT_EQ(gm.holeCol, 6) << "raised when hole 5 is done, not by the drill's return";
  ASSERT_TRUE(until([&] { return hasResponder(get("col6")); }, 5, "spot 6 offered"));
  EXPECT_EQ(countOf("call", "method", "dragAgian"), 2);

  drillHole(6);
  ASSERT_TRUE(until([&] { return !level().drillCheck; }, 5, "hole 6 done"));
  // The counter stays at 6 after the last hole; there is no seventh spot to offer.
  EXPECT_EQ(gm.holeCol, 6);
  EXPECT_EQ(countOf("log", "text", "end diging"), 1);
  EXPECT_EQ(countOf("host", "op", "ShowWin"), 1);
  EXPECT_TRUE(world.resolve(level().TipsPanel)->activeSelf());
  // Minus six times 2.45, the distance between neighbouring spots in kSpotX. The value is static,
  // so it outlives the scene.
  EXPECT_NEAR(s1::positionSet, -14.7f, 1e-4f);
  for (int n = 1; n <= 6; ++n) EXPECT_GE(get("hole" + std::to_string(n)).localScale().y, 1.0f) << n;
  // The drill leaves; the camera goes back left and the nails begin.
  ASSERT_TRUE(until([&] { return countOf("call", "method", "shwNail") == 1; }, 5, "the nails begin"));
  EXPECT_NEAR(get("Main Camera").position().x, -4.8f, 1e-4f);
}

// Static values such as s1::positionSet and the GameManager singleton last longer than a scene. A
// value left over from the first play would shift the second play's drill or holes away from
// kSpotX.
TEST_F(Land1Drilling, ASecondPlayOfTheLevelInTheSameRunDrillsAtTheSameSixPlaces) {
  for (int play = 1; play <= 2; ++play) {
    SCOPED_TRACE("play " + std::to_string(play));
    for (int n = 1; n <= 6; ++n) {
      drillHole(n);
      EXPECT_NEAR(get("drill").position().x, kSpotX[n - 1], 1e-4f) << "hole " << n;
      EXPECT_NEAR(get("hole" + std::to_string(n)).position().x, kSpotX[n - 1], 1e-4f);
    }
    // Hole 6 must be finished before the reload, since drillHole returns while it is still
    // growing.
    ASSERT_TRUE(until([&] { return !level().drillCheck; }, 5, "hole 6 done"));
    load(SceneIndex::holes);
    frame();
    // One frame into the fresh scene the counter is back at 0; the next drillHole waits until the
    // drill can be dragged again.
    EXPECT_EQ(gm.holeCol, 0);
  }
}
