/*
 * Feeds finger and key events to Input and checks which objects hear of them, in what order and at
 * which pixels. Events wait until dispatch, which frame() calls right after beginFrame, so a test
 * queues its events first and looks at the result after the frame. The object under a finger at
 * its down gets the rest of that touch, wherever the finger goes. Touches writes down what arrived
 * as text, while the camera turns scene places into the pixels the events carry.
 */
#include "platform/input/input.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "platform/render/camera.h"

using namespace derrick;

namespace {

// Writes down every touch its object hears: "down 0 (640,426)".
struct Touches : Component {
  std::vector<std::string> heard;
  // The cast drops the fraction: the middle of an 853 pixel high screen is 426.5 and is written as
  // 426.
  void note(const char* what, const Touch& t) {
    heard.push_back(std::string(what) + " " + std::to_string(t.finger) + " (" +
                    std::to_string(static_cast<int>(t.screen.x)) + "," +
                    std::to_string(static_cast<int>(t.screen.y)) + ")");
  }
  void touchDown(const Touch& t) override { note("down", t); }
  void touchDrag(const Touch& t) override { note("drag", t); }
  void touchUp(const Touch& t) override { note("up", t); }
};

// What a drag handle does: keep the grab point under the finger.
struct Grab : Component {
  // From the finger to the object's position at the grab; adding it on each drag keeps the grabbed
  // point in place.
  Vec3 offset{};
  Vec3 finger(const Touch& t) const {
    // Needs a main camera in the world, as the result is used unchecked.
    return Camera::main(world())->screenToWorld({t.screen.x, t.screen.y, 0});
  }
  void touchDown(const Touch& t) override { offset = object().position() - finger(t); }
  void touchDrag(const Touch& t) override {
    Vec3 p = finger(t) + offset;
    object().setPosition({p.x, p.y, 0});
  }
};

struct Destroyer : Component {
  // Ends the object while its components are still being told of the touch.
  void touchDown(const Touch&) override { object().destroy(); }
};

using Strings = std::vector<std::string>;

struct InputTest : ::testing::Test {
  World w;
  // Bound to the world's own Input, so w has to be declared above it.
  Input& input = w.system<Input>();
  Camera* camera = nullptr;

  InputTest() {
    // The default 1280 × 853 screen; 1 scene unit is 133.3 pixels, scene (0, 0) at its centre.
    SceneObject& cam = w.create("Main Camera");
    cam.setPosition({0, 0, -10});
    camera = &cam.add<Camera>();
  }
  SceneObject& target(const std::string& name, Vec3 at, Vec2 size = {1, 1}) {
    SceneObject& o = w.create(name);
    o.setPosition(at);
    // The collider is what a touch can hit, and Touches is what hears it; a test that wants a miss
    // switches the collider off or aims beside it.
    o.add<BoxCollider>().size = size;
    o.add<Touches>();
    return o;
  }
  // Uses the camera as it stands now, so a pixel worked out before the camera moves no longer
  // marks the same place.
  Vec2 pixel(float x, float y) const { return camera->worldToScreen({x, y, 0}).xy(); }
  static Strings& heard(SceneObject& o) { return o.get<Touches>().heard; }
  void frame() {
    w.beginFrame(1.0f / 60);
    // Dispatch comes before the starts, so a component can hear a touch in its first frame before
    // its start has run.
    input.dispatch();
    w.runStarts();
    w.runUpdates();
    w.endFrame();
  }
};

}  // namespace

TEST_F(InputTest, DownDragAndUpAllReachTheObjectTouchedAtDown) {
  SceneObject& drill = target("drill", {-2, 0, 0});
  SceneObject& spot = target("spot", {2, 0, 0});
  input.fingerDown(0, pixel(-2, 0));
  frame();
  input.fingerMove(0, pixel(2, 0));  // over the spot now
  frame();
  input.fingerUp(0);
  frame();
  // Scene x -2 is 640 - 266.7 = 373.3 pixels and x 2 is 906.7, cut to 373 and 906. The up carries
  // no position of its own and takes the last one.
  EXPECT_EQ(heard(drill), (Strings{"down 0 (373,426)", "drag 0 (906,426)", "up 0 (906,426)"}));
  EXPECT_TRUE(heard(spot).empty());
  EXPECT_FALSE(input.fingerPosition(0));
}

TEST_F(InputTest, DragComesOncePerFrameAndOnlyWhenTheFingerMoved) {
  SceneObject& drill = target("drill", {0, 0, 0});
  input.fingerDown(3, {640, 426});
  frame();
  frame();
  input.fingerMove(3, {640, 426});  // no real move
  frame();
  // Two moves before one frame make a single drag that carries the later position.
  input.fingerMove(3, {650, 426});
  input.fingerMove(3, {660, 430});
  frame();
  input.fingerMove(3, {700, 430});
  // The finger ends where the last drag left it, so this frame has no drag to report.
  input.fingerMove(3, {660, 430});  // and back within the frame
  frame();
  EXPECT_EQ(heard(drill), (Strings{"down 3 (640,426)", "drag 3 (660,430)"}));
  EXPECT_EQ(*input.fingerPosition(3), (Vec2{660, 430}));
}

TEST_F(InputTest, EventsOfOneFrameArriveInOrderAndFingersStayApart) {
  SceneObject& a = target("a", {-2, 0, 0});
  SceneObject& b = target("b", {2, 0, 0});
  input.fingerDown(0, pixel(-2, 0));
  input.fingerDown(1, pixel(2, 0));
  // One unit up is 133.3 pixels less in y: 426.5 - 133.3 = 293.2, written as 293.
  input.fingerMove(0, pixel(-2, 1));
  input.fingerUp(0);
  input.fingerMove(1, pixel(2, 1));
  frame();
  EXPECT_EQ(heard(a), (Strings{"down 0 (373,426)", "drag 0 (373,293)", "up 0 (373,293)"}))
      << "a tap within one frame: down, its move, then up";
  EXPECT_EQ(heard(b), (Strings{"down 1 (906,426)", "drag 1 (906,293)"}));
  EXPECT_FALSE(input.fingerPosition(0));
  ASSERT_TRUE(input.fingerPosition(1));

  input.fingerDown(0, pixel(2, 0));  // finger 0 again, on b while finger 1 still holds it
  input.fingerUp(1);
  frame();
  EXPECT_EQ(heard(b).back(), "up 1 (906,293)");
  // The new down comes before the up in b's list, as they were queued, although they belong to
  // different fingers.
  EXPECT_EQ(heard(b)[2], "down 0 (906,426)");
}

TEST_F(InputTest, TouchThatHitsNothingIsTrackedButReachesNoObject) {
  SceneObject& a = target("a", {0, 0, 0});
  input.fingerDown(0, pixel(3, 2));
  input.fingerMove(0, pixel(0, 0));
  frame();
  EXPECT_TRUE(heard(a).empty()) << "sliding onto an object is not touching it";
  EXPECT_TRUE(input.fingerPosition(0));
  a.get<BoxCollider>().setEnabled(false);
  // The first touch has to end and a new one begin, because an object is looked for only at a
  // down.
  input.fingerUp(0);
  input.fingerDown(1, pixel(0, 0));
  frame();
  EXPECT_TRUE(heard(a).empty()) << "a switched-off collider is not touched";
}

TEST_F(InputTest, ObjectDestroyedMidTouchHearsNothingMore) {
  SceneObject& a = target("a", {0, 0, 0});
  input.fingerDown(0, pixel(0, 0));
  frame();
  a.destroy();
  // The finger is still down on an object that is destroyed but not yet freed; the moves after the
  // next frame meet it freed.
  input.fingerMove(0, pixel(1, 0));
  frame();  // frees the object
  input.fingerMove(0, pixel(2, 0));
  input.fingerUp(0);
  frame();  // the sanitizer would see any use of the freed object
  EXPECT_FALSE(input.fingerPosition(0));

  SceneObject& b = target("b", {0, 0, 0});
  Touches& before = b.get<Touches>();
  b.add<Destroyer>();  // destroys its own object inside touchDown, between its components
  Touches& after = b.add<Touches>();
  input.fingerDown(0, pixel(0, 0));
  input.fingerUp(0);
  // Dispatch alone, not a whole frame: endFrame would free the object, and before and after are
  // still read below.
  input.dispatch();
  EXPECT_EQ(before.heard, (Strings{"down 0 (640,426)"})) << "no up for the destroyed object";
  EXPECT_TRUE(after.heard.empty()) << "nothing for components after the one that destroyed it";
  frame();
}

TEST_F(InputTest, GrabPointStaysUnderTheFingerWhileDragged) {
  // The box is 2 by 2 because the grab is 0.6 below its centre, which would miss a box of 1 by 1.
  SceneObject& drill = target("drill", {-3, 1, 0}, {2, 2});
  drill.add<Grab>();
  camera->object().setPosition({-4.8f, 3.2f, -10});                   // a panned camera changes nothing
  input.fingerDown(0, camera->worldToScreen({-2.5f, 0.4f, 0}).xy());  // off-centre grab
  frame();
  EXPECT_EQ(drill.position(), (Vec3{-3, 1, 0})) << "touching does not move it";
  for (Vec2 to : {Vec2{0, 0}, Vec2{1.5f, 2}, Vec2{-6, 4.5f}}) {
    input.fingerMove(0, camera->worldToScreen({to.x, to.y, 0}).xy());
    frame();
    // The grab at (-2.5, 0.4) on an object at (-3, 1) gives the offset (-0.5, 0.6), so a finger at
    // (1.5, 2) puts the object at (1, 2.6).
    EXPECT_NEAR(drill.position().x, to.x - 0.5f, 1e-3f);
    EXPECT_NEAR(drill.position().y, to.y + 0.6f, 1e-3f);
  }
}

TEST_F(InputTest, BackKeyReadsHeldForTheFrameOfEvenAQuickPress) {
  frame();
  EXPECT_FALSE(input.backKeyHeld());
  input.setBackKey(true);
  EXPECT_FALSE(input.backKeyHeld()) << "it changes at the start of a frame";
  frame();
  EXPECT_TRUE(input.backKeyHeld());
  frame();
  EXPECT_TRUE(input.backKeyHeld()) << "still held";
  input.setBackKey(false);
  frame();
  EXPECT_FALSE(input.backKeyHeld());
  input.setBackKey(true);
  // Down and up both come before the frame; the press must still be seen for one frame and be gone
  // in the next.
  input.setBackKey(false);
  frame();
  EXPECT_TRUE(input.backKeyHeld()) << "pressed and released between two frames";
  frame();
  EXPECT_FALSE(input.backKeyHeld());
}

TEST_F(InputTest, CountsTouchesAndKeepsWhereTheChildLastActedForTheScene) {
  EXPECT_EQ(input.touchCount(), 0u);
  EXPECT_FALSE(input.actionPoint());
  input.fingerDown(0, pixel(-2, 1));
  frame();
  EXPECT_TRUE(input.anyFingerDown());
  input.fingerMove(0, pixel(1, -1));
  frame();
  input.fingerUp(0);
  frame();
  EXPECT_FALSE(input.anyFingerDown());
  // The count goes up at each down; the drag and the up belong to the same touch.
  EXPECT_EQ(input.touchCount(), 1u);
  ASSERT_TRUE(input.actionPoint());
  // The point is in scene units and followed the drag from (-2, 1) to here; it stays after the
  // finger is lifted.
  EXPECT_NEAR(input.actionPoint()->x, 1, 0.01f);
  EXPECT_NEAR(input.actionPoint()->y, -1, 0.01f);
  input.fingerDown(1, pixel(0, 0));  // on nothing: still a touch
  frame();
  EXPECT_EQ(input.touchCount(), 2u);
  // Takes the place of the finger's own point until a new touch begins, so the move below must
  // leave it alone.
  input.actedAt({3, 2, 0});  // the game: this touch's part was taken there
  input.fingerMove(1, pixel(-1, 0));
  frame();
  EXPECT_EQ(*input.actionPoint(), (Vec3{3, 2, 0})) << "the rest of that touch does not move it";
  input.fingerUp(1);
  input.fingerDown(2, pixel(-1, -1));
  frame();
  EXPECT_NEAR(input.actionPoint()->x, -1, 0.01f) << "a new touch acts where it is";
  input.sceneEnding();
  EXPECT_FALSE(input.actionPoint()) << "a new scene starts with no place acted on";
}
