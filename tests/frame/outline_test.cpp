// Placing a part on its outline by proximity, on a fixture with one pulsing part, its outline and
// the parent of placed outlines. The probe handle states what a level states: its margin, its
// counter and its controller's next step.

#include <cmath>

#include <gtest/gtest.h>

#include "frame/drag.h"
#include "frame/sounds.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/sprite.h"
#include "tests/frame/fixture_scene.h"
#include "tests/frame/margin_bounds.h"

using namespace derrick;
using derrick::testing::exactlyAway;
using derrick::testing::FixtureScene;

namespace {

// Drags a part towards its outline in a scene loaded from outline.json and checks when it snaps
// in, what a release does and what stays behind. The finger's down, move and up reach
// OutlineProbeDrag, whose drag step tests the distance, places the part and then sends partIn to
// OutlineBench, so one placement can be counted at both ends. The handle's margin and counter are
// static and outlast each scene: a test sets those it depends on before touching the part.
struct OutlineBench : Component {
  int partsIn = 0;
  void start() override {
    scaleTo(world().find("part1"), {.x = 0.7f,
                                    .y = 0.7f,
                                    .time = 0.5f,
                                    .easetype = Ease::easeInOutSine,
                                    .looptype = LoopType::pingPong});
  }
  void partIn() { ++partsIn; }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&OutlineBench::partIn>("partIn")};
    return t;
  }
};
DERRICK_COMPONENT(OutlineBench)

struct OutlineProbeDrag : LevelDragHandle {
  // Static so that a test can set the margin before the scene exists and read the count after
  // placing has removed the handle from the part.
  static inline float margin = 1.4f;
  static inline int placed = 0;  // the level's own counter
  [[nodiscard]] bool isPart() const { return object().tag() == "parts"; }
  void downWork() override {
    if (isPart()) liftPart();
  }
  // Runs on drag moves, so the part is placed while the finger is still down; a move outside the
  // margin ends at the first check, with nothing counted, played or sent.
  void dragWork() override {
    if (!isPart() || !nearOutline(margin)) return;
    placeOnOutline("parts");
    ++placed;
    playRandom("random");
    playRandom("voice");
    world().send(find("bench"), "partIn");
  }
  void releaseWork() override {
    if (isPart()) returnPart();
  }
};
DERRICK_COMPONENT(OutlineProbeDrag)

struct Outline : ::testing::Test {
  static float alpha(SceneObject& o) { return o.get<Sprite>().color.a; }
  static int order(SceneObject& o) { return o.get<Sprite>().sortingOrder; }
};

}  // namespace

TEST_F(Outline, APartExactlyTheMarginAwayStaysHeldAndAHairCloserSnapsInWhileStillHeld) {
  struct Side {
    int axis;   // 0: x, 1: y
    int side;   // the outline lies this way of the part
    Vec3 held;  // where the finger holds the part: magnitudes of 2..4, so the exact bound exists
  };
  // In the first entry the part is held at x = -3, so with a margin of 1.4 the outline goes to
  // about -1.6; the second mirrors it.
  const Side sides[] = {
      {0, +1, {-3, 0.5f, 0}}, {0, -1, {3, 0.5f, 0}}, {1, +1, {0.5f, -2.5f, 0}}, {1, -1, {0.5f, 2.5f, 0}}};
  for (float m : {1.4f, 1.0f}) {  // the land's margin and the sea's
    for (const Side& s : sides) {
      SCOPED_TRACE("margin " + std::to_string(m) + ", axis " + std::to_string(s.axis) + ", side " +
                   std::to_string(s.side));
      OutlineProbeDrag::margin = m;
      OutlineProbeDrag::placed = 0;
      FixtureScene scene("outline.json");
      scene.frame();
      SceneObject& part = scene.get("part1");
      SceneObject& outline = scene.get("part1a");
      outline.setPosition({100, 100, 0});  // out of the way until the part is where the case wants it
      // 0.3 is inside both margins, so the other axis never decides. Going aside and back makes
      // fresh drag moves after the outline was put somewhere new.
      const Vec3 aside =
          s.held + (s.axis == 0 ? Vec3{0, 0.3f, 0} : Vec3{0.3f, 0, 0});  // along the other axis
      scene.down(0, part.position());
      scene.move(0, s.held);
      // Taken from the part rather than from s.held, because the exact bound must be worked out
      // from the very float the part ended on.
      const Vec3 a = part.position();
      Vec3 b = a;
      (s.axis == 0 ? b.x : b.y) = exactlyAway(s.axis == 0 ? a.x : a.y, m, s.side);
      ASSERT_FALSE(std::isnan(b.x) || std::isnan(b.y)) << "no float lies exactly the margin away";
      outline.setPosition(b);
      scene.move(0, aside);
      scene.move(0, s.held);  // the same finger point: the part is at a again
      ASSERT_EQ(part.position(), a);
      EXPECT_NE(part.tryGet<OutlineProbeDrag>(), nullptr) << "exactly the margin away is not close enough";
      EXPECT_EQ(OutlineProbeDrag::placed, 0);
      EXPECT_EQ(alpha(outline), 0.5f) << "the outline shows half while the part is held";

      (s.axis == 0 ? b.x : b.y) -= 1e-4f * static_cast<float>(s.side);
      // The shift goes towards the part either way: with side +1 the coordinate drops by 1e-4,
      // with side -1 it rises.
      outline.setPosition(b);
      scene.move(0, aside);
      scene.move(0, s.held);
      EXPECT_EQ(part.tryGet<OutlineProbeDrag>(), nullptr) << "a hair closer, it snaps in during the drag";
      EXPECT_EQ(part.tryGet<BoxCollider>(), nullptr);
      EXPECT_EQ(alpha(part), 0.0f);
      EXPECT_EQ(alpha(outline), 1.0f);
      // One placement for two moves: the handle is gone after the first that qualifies.
      EXPECT_EQ(OutlineProbeDrag::placed, 1);
      EXPECT_EQ(scene.get("bench").get<OutlineBench>().partsIn, 1);
      EXPECT_EQ(scene.sounds("random*"), 1);
      EXPECT_EQ(scene.sounds("voice*"), 1);
    }
  }
}

TEST_F(Outline, AReleaseShortOfTheOutlineGoesHomeAtOnceWithItsPulseAndTheOutlineHidden) {
  OutlineProbeDrag::placed = 0;
  FixtureScene scene("outline.json");
  scene.frame();
  SceneObject& part = scene.get("part1");
  SceneObject& outline = scene.get("part1a");
  const Vec3 home = part.position();

  scene.down(0, home);
  EXPECT_EQ(order(part), 60);
  EXPECT_EQ(alpha(outline), 0.5f);
  EXPECT_EQ(scene.sounds("downsound"), 1);
  scene.move(0, {1, 0, 0});  // 1.5 short of the outline in x: outside either margin
  const float held = part.localScale().x;
  scene.frames(10);
  EXPECT_EQ(part.localScale().x, held) << "the pulse stands still under the finger";

  scene.up(0);
  // No frame runs between the release and these checks, so the way home cannot be a tween.
  EXPECT_EQ(part.position(), home);
  EXPECT_EQ(order(part), 5);
  EXPECT_EQ(alpha(outline), 0.0f);
  scene.frame();
  EXPECT_NE(part.localScale().x, held) << "the pulse runs again";
  EXPECT_EQ(OutlineProbeDrag::placed, 0);
  EXPECT_EQ(scene.get("bench").get<OutlineBench>().partsIn, 0);
  EXPECT_NE(part.tryGet<OutlineProbeDrag>(), nullptr) << "it can be tried again";
}

TEST_F(Outline, APlacedOutlineStaysWhereItShowedUnderItsParentAndThePartTakesNoMoreTouches) {
  OutlineProbeDrag::margin = 1.4f;
  FixtureScene scene("outline.json");
  scene.frame();
  SceneObject& part = scene.get("part1");
  SceneObject& outline = scene.get("part1a");
  const Vec3 shown = outline.position();

  scene.down(0, part.position());
  scene.move(0, shown + Vec3{0.5f, -0.5f, 0});
  ASSERT_EQ(part.tryGet<OutlineProbeDrag>(), nullptr);
  EXPECT_EQ(outline.parent(), &scene.get("parts"));
  EXPECT_NEAR(outline.position().x, shown.x, 1e-5f);
  EXPECT_NEAR(outline.position().y, shown.y, 1e-5f);
  const Vec3 left = part.position();
  scene.move(0, {-2, -2, 0});
  scene.up(0);
  EXPECT_EQ(part.position(), left) << "the release that follows reaches nothing";
  // 60 is the lifted order; a release that still reached the handle would have put back 5.
  EXPECT_EQ(order(part), 60);

  // A second finger on the spot where the part stopped finds no collider; the pick-up sound count
  // of 1 below is from the first touch.
  scene.down(1, left);
  scene.move(1, {0, 0, 0});
  scene.up(1);
  EXPECT_EQ(part.position(), left);
  EXPECT_EQ(scene.sounds("downsound"), 1);
  EXPECT_EQ(scene.get("bench").get<OutlineBench>().partsIn, 1);
}
