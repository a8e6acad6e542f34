/*
 * Presses, drags and lifts fingers on objects with drag handles, and checks where the objects end
 * up, what they look like and who is told. The fixture supplies a camera, a transparent marker, a
 * target and a sound; a test adds a draggable object and a handle, then drives it through helpers
 * that turn scene points into pixels and step one frame per finger event. Handles count their
 * calls in a tally owned by the fixture, so the counts can still be read once a handle is gone.
 * Later tests cover handles that vanish during their own step, second fingers, and fingers that
 * went down too early.
 */
#include "frame/drag.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/tween/tween.h"
#include "platform/ui/sprite.h"
#include "tests/frame/clips.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::step;

namespace {

// A power of two is exact in binary, so summed frame times carry no rounding.
constexpr float kDt = 1.0f / 64;

// What a handle heard, kept outside it: a removed handle is freed at the frame's end.
struct Tally {
  int downs = 0, drags = 0, releases = 0;
};

// A level handle whose current member is "part"; its outline "parta" is the marker, and a part
// dropped within 0.5 of "target" is placed there and loses its handle.
struct PartHandle : LevelDragHandle {
  // Must be set before the first touch, because the work methods use it without a null check;
  // partHandle() does so right after adding the handle.
  Tally* tally = nullptr;
  [[nodiscard]] bool current() const { return object().name() == "part"; }
  void downWork() override {
    ++tally->downs;
    if (current()) commonDown("parta");
  }
  // The name is tested first, so for any other object place_sprites is not even asked, and such an
  // object can be dragged across the target without being placed.
  void dragWork() override {
    ++tally->drags;
    if (current() && place_sprites("part", "target", 0.5f)) {
      // The object is put exactly on the target before the handle is removed; removal comes last,
      // so nothing is done through the handle after it has been given up.
      object().setPosition(world().find("target").position());
      object().remove(*this);
    }
  }
  void releaseWork() override {
    ++tally->releases;
    if (current()) commonRelease("parta");
  }
};

// The plain handle brings an object to z 0 while dragging, whatever its depth was; this one brings
// it to -1.
struct DeepHandle : DragHandle {
  [[nodiscard]] float dragZ() const override { return -1.0f; }
};

// Member order matters: the world comes first because the input reference and the clip folder are
// made from it, and being first it is also destroyed last.
struct DragTest : ::testing::Test {
  World w;
  Input& input = w.system<Input>();
  Camera* camera = nullptr;
  Tally tally;
  derrick::testing::ClipFolder clips{w, {{"pick", 0.5f}}};

  DragTest() {
    w.setStrict(true);
    SceneObject& cam = w.create("Main Camera");
    cam.setPosition({0, 0, -10});
    camera = &cam.add<Camera>();
    SceneObject& marker = w.create("parta");
    marker.add<Sprite>().color = white(0);
    w.create("target").setPosition({3, -2, 0});
    w.create("downsound").add<AudioSource>().clip = "pick";
  }
  SceneObject& draggable(const std::string& name, Vec3 at) {
    SceneObject& o = w.create(name);
    o.setPosition(at);
    o.add<BoxCollider>();
    // Any order other than the 60 of a lifted part would do; the difference makes both the lifting
    // and the putting back visible.
    o.add<Sprite>().sortingOrder = 7;
    return o;
  }
  PartHandle& partHandle(SceneObject& o) {
    PartHandle& h = o.add<PartHandle>();
    h.tally = &tally;
    return h;
  }
  // Projects a point on the z 0 plane, so tests can speak in scene units while the input receives
  // pixels.
  Vec2 pixel(float x, float y) const { return camera->worldToScreen({x, y, 0}).xy(); }
  void down(float x, float y, int finger = 0) {
    input.fingerDown(finger, pixel(x, y));
    step(w, kDt);
  }
  void move(float x, float y, int finger = 0) {
    input.fingerMove(finger, pixel(x, y));
    step(w, kDt);
  }
  void up(int finger = 0) {
    input.fingerUp(finger);
    step(w, kDt);
  }
  static void expectAt(const SceneObject& o, Vec3 p) {
    EXPECT_NEAR(o.position().x, p.x, 1e-4f);
    EXPECT_NEAR(o.position().y, p.y, 1e-4f);
    EXPECT_NEAR(o.position().z, p.z, 1e-4f);
  }
};

}  // namespace

TEST_F(DragTest, TheGrabPointStaysUnderTheFingerAndTheListenersAreToldAfterEachStep) {
  SceneObject& box = draggable("box", {1, 1, 0.3f});
  Drag& drag = box.add<Drag>();
  int downs = 0, moves = 0, ups = 0;
  drag.ActionDownEvent.subscribe([&] { ++downs; });
  drag.ActionMoveEvent.subscribe([&] { ++moves; });
  auto id = drag.ActionUpEvent.subscribe([&] { ++ups; });
  // Hidden beforehand, so that finding the pointer visible at the end shows that the drag switched
  // it on.
  w.system<Display>().setPointerVisible(false);
  step(w, kDt);

  down(1.3f, 0.8f);  // grabbed right of and below its centre
  // The offset is the object minus the finger: 1 - 1.3 = -0.3 and 1 - 0.8 = 0.2. Added to the
  // finger at (3, -1) it gives (2.7, -0.8), the position checked after the move.
  EXPECT_NEAR(drag.offset.x, -0.3f, 1e-4f);
  EXPECT_NEAR(drag.offset.y, 0.2f, 1e-4f);
  move(3, -1);
  expectAt(box, {2.7f, -0.8f, 0});
  move(-2, 2);
  expectAt(box, {-2.3f, 2.2f, 0});
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(moves, 2);

  // Dropped before the lift, so the count staying at 0 shows that an unsubscribed listener is no
  // longer called.
  drag.ActionUpEvent.unsubscribe(id);
  up();
  expectAt(box, {-2.3f, 2.2f, 0});  // the generic handle leaves it where it was let go
  EXPECT_TRUE(w.system<Display>().pointerVisible());
  EXPECT_EQ(ups, 0);
}

TEST_F(DragTest, AHandleMayHoldItsObjectAtAnotherDepth) {
  SceneObject& pipe = draggable("ironpipe", {0, 0, 2});
  pipe.add<DeepHandle>();
  down(0, 0);
  move(1, 1);
  expectAt(pipe, {1, 1, -1});
}

TEST_F(DragTest, ARecognisedObjectIsLiftedAndMarkedAndAReleaseAwayReturnsItHomeAtOnce) {
  SceneObject& part = draggable("part", {-2, 0, 0});
  PartHandle& handle = partHandle(part);
  // A linear pulse changes the scale on each frame it runs, so an unchanged scale means it is
  // paused and a changed one that it is running.
  scaleTo(part, {.x = 2, .time = 1, .easetype = Ease::linear, .looptype = LoopType::pingPong});
  step(w, kDt);
  // The handle has noted the sprite's own order by now; the same 7 has to be back on the sprite
  // after the release.
  EXPECT_EQ(handle.sort_ord, 7);
  expectAt(part, {-2, 0, 0});

  down(-2, 0);
  EXPECT_EQ(part.get<Sprite>().sortingOrder, 60);
  EXPECT_EQ(w.find("parta").get<Sprite>().color, white(1));
  EXPECT_TRUE(w.find("downsound").get<AudioSource>().isPlaying());
  // Taken after the frame of the press, when the pulse already stands still. A paused pulse writes
  // nothing, so the later comparisons can ask for exact equality.
  const float held = part.localScale().x;
  move(0, 1);
  move(1, 2);
  EXPECT_EQ(part.localScale().x, held) << "its pulse stands still under the finger";

  up();
  expectAt(part, {-2, 0, 0});
  EXPECT_EQ(part.get<Sprite>().sortingOrder, 7);
  EXPECT_EQ(w.find("parta").get<Sprite>().color, white(0));
  // One more frame gives the resumed pulse time to write a new scale.
  step(w, kDt);
  EXPECT_NE(part.localScale().x, held) << "its pulse runs again";
  EXPECT_EQ(tally.releases, 1);
}

TEST_F(DragTest, AnObjectThatIsNotTheCurrentMemberMovesButIsNeitherLiftedNorMarkedNorReturned) {
  SceneObject& other = draggable("part2", {-2, 0, 0});
  partHandle(other);
  step(w, kDt);

  down(-2, 0);
  EXPECT_EQ(other.get<Sprite>().sortingOrder, 7);
  EXPECT_EQ(w.find("parta").get<Sprite>().color, white(0));
  EXPECT_FALSE(w.find("downsound").get<AudioSource>().isPlaying());
  move(3, -2);  // even onto the target
  expectAt(other, {3, -2, 0});
  move(1, 1);
  up();
  expectAt(other, {1, 1, 0});
  EXPECT_EQ(tally.downs, 1);
  EXPECT_EQ(tally.drags, 2);
  EXPECT_EQ(tally.releases, 1);
  EXPECT_NE(other.tryGet<PartHandle>(), nullptr);
}

TEST_F(DragTest, AHandleThatPlacesItsPartDuringADragStepHearsNothingMore) {
  SceneObject& part = draggable("part", {-2, 0, 0});
  PartHandle& handle = partHandle(part);
  int moves = 0, ups = 0;
  handle.ActionMoveEvent.subscribe([&] { ++moves; });
  handle.ActionUpEvent.subscribe([&] { ++ups; });
  step(w, kDt);

  down(-2, 0);
  // Still 3 units from the target in x, far outside the 0.5 margin, so this is an ordinary step
  // that the listener hears.
  move(0, 0);
  EXPECT_EQ(moves, 1);
  // The part was grabbed at its centre, so it follows to (3.2, -1.8), 0.2 off the target on both
  // axes. It is then snapped to exactly (3, -2).
  move(3.2f, -1.8f);  // within 0.5 of the target: placed there
  expectAt(part, {3, -2, 0});
  EXPECT_EQ(moves, 1) << "a removed handle tells no one";
  EXPECT_EQ(part.tryGet<PartHandle>(), nullptr);

  move(-1, -1);
  up();
  expectAt(part, {3, -2, 0});  // neither follows the finger nor goes home
  // The two drag steps are the one to (0, 0) and the one that placed the part; the move to (-1,
  // -1) found no handle.
  EXPECT_EQ(tally.drags, 2);
  EXPECT_EQ(tally.releases, 0);
  EXPECT_EQ(ups, 0);
  EXPECT_EQ(w.find("parta").get<Sprite>().color, white(1)) << "hiding it is the placing code's work";
}

TEST_F(DragTest, TheProximityTestIsAStrictSquareAroundTheTarget) {
  SceneObject& nail = draggable("nail", {0, 0, 0});
  SceneObject& outline = w.create("naila");
  // The outline is at z 5 and the nail at z -4, so a test that took depth into account would fail
  // the cases expected inside.
  outline.setPosition({2, 3, 5});
  PartHandle& handle = partHandle(nail);
  constexpr float hair = 1e-4f;
  struct Case {
    float dx, dy;  // in margins
    float closer;  // how much nearer than that, in scene units
    bool inside;
  };
  // With a margin of 0.5, {1, 0, 0} puts x at 2.5, exactly on the edge and so outside, while a
  // hair closer, 2.4999, is inside. {1, 1, hair} is about 0.71 from the centre: a circle of that
  // radius would reject it, a square accepts it.
  const Case cases[] = {
      {0, 0, 0, true},     {1, 0, 0, false},   {-1, 0, 0, false},   {0, 1, 0, false},
      {0, -1, 0, false},   {1, 0, hair, true}, {-1, 0, hair, true}, {0, 1, hair, true},
      {0, -1, hair, true}, {1, 1, hair, true}, {1, 1, 0, false},    {2, 0, 0, false},
  };
  for (float m : {0.5f, 1.4f, 1.0f}) {
    for (const Case& c : cases) {
      auto at = [&](float base, float d) {
        // An axis without displacement stays on the centre, so the hair is taken off just the axes
        // that sit at an edge.
        if (d == 0) return base;
        const float edge = base + d * m;  // computed as the test computes its bounds
        return d > 0 ? edge - c.closer : edge + c.closer;
      };
      nail.setPosition({at(2, c.dx), at(3, c.dy), -4});
      EXPECT_EQ(handle.place_sprites("nail", "naila", m), c.inside)
          << "m " << m << " at (" << c.dx << ", " << c.dy << ") margins, " << c.closer << " closer";
    }
  }
}

namespace {

// Ends the scene from inside its own drag step, which frees it there and then.
struct SceneEnder : DragHandle {
  void dragWork() override { world().loadSceneNow(1); }
};

}  // namespace

TEST_F(DragTest, AHandleFreedByItsOwnStepIsNotTouchedAfterwards) {
  SceneObject& box = draggable("box", {0, 0, 0});
  int told = 0;
  box.add<SceneEnder>().ActionMoveEvent.subscribe([&] { ++told; });
  down(0, 0);
  move(1, 1);  // the sanitizers would catch a read of the freed handle
  // Listeners are told after the drag work, and by then the handle is gone, so the telling has to
  // be skipped.
  EXPECT_EQ(told, 0);
  EXPECT_EQ(w.tryFind("box"), nullptr);
}

TEST_F(DragTest, ASecondFingerOnAHeldPartIsIgnoredAndThePartGoesHomeOnlyWhenTheHoldingFingerLifts) {
  SceneObject& part = draggable("part", {-2, 0, 0});
  partHandle(part);
  step(w, kDt);

  down(-1.7f, 0.2f);  // grabbed off-centre
  move(0.3f, 1.2f);
  expectAt(part, {0, 1, 0});
  down(0.2f, 0.9f, 1);  // a second finger on the held part
  move(3, -2, 1);       // even onto the target
  expectAt(part, {0, 1, 0});
  ASSERT_NE(part.tryGet<PartHandle>(), nullptr) << "the second finger places nothing";
  up(1);
  expectAt(part, {0, 1, 0});
  EXPECT_EQ(part.get<Sprite>().sortingOrder, 60) << "still held: the second finger's lift is not a release";
  EXPECT_EQ(w.find("parta").get<Sprite>().color, white(1));
  EXPECT_EQ(tally.downs, 1);
  EXPECT_EQ(tally.releases, 0);

  // Had the second finger taken hold, the offset would have become (0, 1) - (0.2, 0.9) = (-0.2,
  // 0.1) and the part would now go to (1.1, 1.8). With the first finger's offset of (-0.3, -0.2)
  // it goes to (1, 1.5).
  move(1.3f, 1.7f);
  expectAt(part, {1, 1.5f, 0});  // the first finger's grab point, kept
  up();
  expectAt(part, {-2, 0, 0});
  EXPECT_EQ(part.get<Sprite>().sortingOrder, 7);
  EXPECT_EQ(w.find("parta").get<Sprite>().color, white(0));
  EXPECT_EQ(tally.releases, 1);
}

TEST_F(DragTest, AHandleHearsOnlyAFingerThatWentDownOnIt) {
  SceneObject& part = draggable("part", {-2, 0, 0});
  down(-2, 0);  // the finger is down before the handle comes
  partHandle(part);
  step(w, kDt);
  move(1, 1);
  up();
  expectAt(part, {-2, 0, 0});
  EXPECT_EQ(tally.drags + tally.releases, 0);

  down(-2, 0);
  move(-1, 0);
  part.get<PartHandle>().setEnabled(false);  // switched off while held: its lift is never heard
  up();
  part.get<PartHandle>().setEnabled(true);
  // A different finger is used on purpose: a handle that still counted finger 0 as its holder
  // would ignore this one and stay at (-1, 0).
  down(-1, 0, 1);
  move(0, 0, 1);
  expectAt(part, {0, 0, 0});
  EXPECT_EQ(tally.downs, 2) << "a new finger takes it up again";
}
