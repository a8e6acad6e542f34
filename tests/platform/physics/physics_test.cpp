/*
 * Builds small worlds of box colliders, steps the physics system and reads back what the objects'
 * components heard. A recorder component turns each contact call into text, so a test can compare
 * the whole history of a pair in order. Contacts are worked out in a step, so objects must be
 * placed, switched or destroyed before the step that should notice; point queries are asked
 * directly, without one. Tests on frame time go through the world's clock and advance(), the
 * others call step() themselves. Where cases share a world, sceneEnding() clears the remembered
 * pairs between them.
 */
#include "platform/physics/physics.h"

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace derrick;

namespace {

// Writes down every trigger contact its object hears, as "enter other" / "stay other".
struct Contacts : Component {
  // Keeps delivery order and grows until touches() clears it, so a test that compares the full
  // list sees the events of all its earlier steps too.
  std::vector<std::string> heard;
  void triggerEnter(SceneObject& other) override { heard.push_back("enter " + other.name()); }
  void triggerStay(SceneObject& other) override { heard.push_back("stay " + other.name()); }
};

// Each test gets its own fixture object, so world, pairs and step count start fresh. The world is
// declared before the physics reference because members are initialised in that order and the
// reference is taken from the world.
struct PhysicsTest : ::testing::Test {
  World w;
  Physics& physics = w.system<Physics>();

  // The position is local, so with a parent it is an offset from that parent. Objects made by
  // successive calls are also created in that order, which the tests on event order and on hits at
  // equal depth depend on.
  SceneObject& box(const std::string& name, Vec3 at, Vec2 size, bool trigger = false, bool body = false,
                   SceneObject* parent = nullptr) {
    SceneObject& o = w.create(name, parent);
    o.setLocalPosition(at);
    auto& c = o.add<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    if (body) o.add<RigidBody>();
    return o;
  }
  // Attaches the recorder on first use, so call it before the step whose events matter: a first
  // call after the step returns an empty list whatever happened.
  static std::vector<std::string>& heard(SceneObject& o) {
    if (!o.tryGet<Contacts>()) o.add<Contacts>();
    return o.get<Contacts>().heard;
  }
  // True when a fresh pair of these two boxes raises a contact on the next step.
  bool touches(SceneObject& a, SceneObject& b) {
    // Clearing also attaches the recorders before the step. Only the first object's list is read,
    // and a stay or a contact with some third object would count as well, so callers keep other
    // boxes away and forget old pairs first.
    heard(a).clear();
    heard(b).clear();
    physics.step();
    return !heard(a).empty();
  }
};

using Strings = std::vector<std::string>;

}  // namespace

// Follows one pair through its life: apart, overlapping for two steps, apart again, back, and
// finally without a rigid body.
TEST_F(PhysicsTest, OverlapRaisesEnterOnBothObjectsThenStayOnLaterSteps) {
  SceneObject& spot = box("col1", {0, 0, 0}, {1, 1}, true, true);
  SceneObject& bit = box("col", {5, 0, 0}, {0.4f, 0.4f});
  heard(spot);
  heard(bit);
  physics.step();
  EXPECT_TRUE(heard(spot).empty());

  // The small box is 0.4 wide, so at x 0.6 its left edge is at 0.4, inside the big box's edge at
  // 0.5.
  bit.setPosition({0.6f, 0, 0});
  physics.step();
  physics.step();
  EXPECT_EQ(heard(spot), (Strings{"enter col", "stay col"}));
  EXPECT_EQ(heard(bit), (Strings{"enter col1", "stay col1"}));

  // The step while the boxes are apart is what ends the pair. Moving away and back between two
  // steps would leave them overlapping at both, which is a stay and not a second enter.
  bit.setPosition({5, 0, 0});
  physics.step();
  bit.setPosition({0, 0, 0});
  physics.step();
  EXPECT_EQ(heard(spot), (Strings{"enter col", "stay col", "enter col"}))
      << "leaving and coming back enters again";
  // The boxes still overlap at the origin, so the removed body is the only reason for silence and
  // the list keeps its three entries.
  spot.remove<RigidBody>();
  physics.step();
  EXPECT_EQ(heard(spot).size(), 3u) << "without its rigid body the pair raises nothing";
}

// A contact needs a trigger on at least one side and a rigid body on at least one side. They may
// sit on the same object (1 1 with 0 0) or on different ones (1 0 with 0 1), while two bodies
// without a trigger raise nothing.
TEST_F(PhysicsTest, OnlyPairsWithATriggerAndARigidBodyRaiseContacts) {
  struct Case {
    bool triggerA, bodyA, triggerB, bodyB, raises;
  };
  const Case cases[] = {
      {false, false, false, false, false}, {true, false, false, false, false},
      {false, true, false, true, false},   {true, true, false, false, true},
      {true, false, false, true, true},    {true, true, true, true, true},
  };
  // A new world for each row means no pair, collider or body from the row before can affect the
  // result. Both boxes keep their default place and size, so they always overlap and only the
  // flags decide.
  for (const Case& c : cases) {
    World local;
    Physics& p = local.system<Physics>();
    auto make = [&](const char* name, bool trigger, bool body) -> SceneObject& {
      SceneObject& o = local.create(name);
      o.add<BoxCollider>().isTrigger = trigger;
      if (body) o.add<RigidBody>();
      o.add<Contacts>();
      return o;
    };
    SceneObject& a = make("a", c.triggerA, c.bodyA);
    SceneObject& b = make("b", c.triggerB, c.bodyB);
    p.step();
    EXPECT_EQ(!a.get<Contacts>().heard.empty(), c.raises)
        << "trigger/body a " << c.triggerA << c.bodyA << " b " << c.triggerB << c.bodyB;
    // Contacts come in twos: either both objects hear one or neither does, whichever side holds
    // the trigger or the body.
    EXPECT_EQ(a.get<Contacts>().heard.size(), b.get<Contacts>().heard.size());
  }
}

TEST_F(PhysicsTest, TurnedBoxOverlapsByItsTrueShapeNotItsBoundingBox) {
  // A unit square turned 45° is a diamond reaching 0.707 along each axis.
  SceneObject& diamond = box("diamond", {0, 0, 0}, {1, 1}, true, true);
  diamond.setEulerAngles({0, 0, 45});
  SceneObject& small = box("small", {}, {0.2f, 0.2f});
  struct Case {
    Vec3 at;
    bool overlaps;
    const char* why;
  };
  // The diamond holds the points where |x| + |y| is at most 0.707, and the small box reaches 0.1
  // each way. At (0.6, 0.6) its nearest corner is (0.5, 0.5), sum 1.0, so it is clear. At (0,
  // 0.68) its lower edge is at 0.58, above 0.5 but under the tip. At x 0.75 its edge is at 0.65,
  // inside; at 0.9 it is at 0.8, outside.
  const Case cases[] = {
      {{0.6f, 0.6f, 0}, false, "in the diamond's bounding box but off its edge"},
      {{0, 0.68f, 0}, true, "beyond the unturned square's top but inside the diamond's tip"},
      {{0.75f, 0, 0}, true, "touching the tip from the side"},
      {{0.9f, 0, 0}, false, "just clear of the tip"},
  };
  for (const Case& c : cases) {
    small.setPosition(c.at);
    physics.sceneEnding();  // forget the previous pair so each case is a fresh contact
    EXPECT_EQ(touches(diamond, small), c.overlaps) << c.why;
  }
}

// One child box is checked under four parent transforms, with a small trigger box used as a probe
// at chosen places.
TEST_F(PhysicsTest, CollidersScaleTurnAndMoveWithTheirParents) {
  SceneObject& spot = box("spot", {0, 0, 0}, {0.2f, 0.2f}, true, true);
  SceneObject& parent = w.create("parent");
  parent.setLocalPosition({3, 0, 0});
  parent.setLocalScale({4, 1, 1});
  // The child's box, 0.5 wide at its centre (1, 0) in its own space, becomes x 3 + 4·(1 ± 0.25).
  SceneObject& child = box("child", {0, 0, 0}, {0.5f, 0.5f}, false, false, &parent);
  // The centre is an offset in the child's own space, so the parent's scale and turn act on the
  // offset as well as on the size. Applying them to the size alone would leave the box around x 3.
  child.get<BoxCollider>().center = {1, 0};
  struct Case {
    Vec3 spotAt;
    bool overlaps;
  };
  // The probe reaches 0.1 each way, so a case placed within 0.1 of an edge still overlaps. The
  // pair is forgotten before each case, which makes each result an enter of its own.
  auto check = [&](std::initializer_list<Case> cases, const char* how) {
    for (const Case& c : cases) {
      spot.setPosition(c.spotAt);
      physics.sceneEnding();
      EXPECT_EQ(touches(spot, child), c.overlaps) << how << ": spot at " << c.spotAt.x << ", " << c.spotAt.y;
    }
  };
  // The box covers x 6 to 8 and y -0.25 to 0.25. The probe at 8.2 starts at 8.1 and the one at 5.8
  // ends at 5.9, both clear; at y 0.4 it starts at 0.3, just above the box, which shows that y was
  // not stretched.
  check({{{6.1f, 0, 0}, true},
         {{7.9f, 0, 0}, true},
         {{8.2f, 0, 0}, false},
         {{5.8f, 0, 0}, false},
         {{7, 0.4f, 0}, false}},
        "stretched");
  // A negative scale mirrors the box to the other side of the parent.
  parent.setLocalScale({-4, 1, 1});
  // The box now covers x 3 - 4·1.25 = -2 to 3 - 4·0.75 = 0. The probe at 7 makes sure that nothing
  // stays behind at the old place.
  check({{{-1, 0, 0}, true}, {{7, 0, 0}, false}}, "mirrored");
  // Turning the parent by 90° stands the box up above it: x 3 ± 0.25, y 3..5.
  parent.setLocalScale({4, 1, 1});
  // Scale acts before the turn, so the stretched length runs along y. The probe at x 3.4 starts at
  // 3.3, just past the box's side at 3.25.
  parent.setEulerAngles({0, 0, 90});
  check({{{3, 4.9f, 0}, true}, {{3.4f, 4, 0}, false}, {{7, 0, 0}, false}}, "turned");
  // A half turn about y flips the box like a negative x scale.
  parent.setEulerAngles({0, 180, 0});
  check({{{-1, 0, 0}, true}, {{7, 0, 0}, false}}, "flipped about y");
}

// A collider can drop out through its own switch or through its object, and both must act on
// contacts and on point queries alike.
TEST_F(PhysicsTest, SwitchedOffOrInactiveCollidersTakeNoPartAndAreNotHit) {
  SceneObject& spot = box("spot", {0, 0, 0}, {1, 1}, true, true);
  SceneObject& part = box("part", {0.2f, 0, 0}, {1, 1});
  heard(spot);
  physics.step();
  // The boxes still overlap, so a stay would be heard on the next step if the switched-off
  // collider were still counted.
  part.get<BoxCollider>().setEnabled(false);
  physics.step();
  EXPECT_EQ(heard(spot), (Strings{"enter part"}));
  EXPECT_EQ(physics.hitTest({0.6f, 0}), nullptr) << "only the part lies there, and it is off";
  // With both colliders on, the part would win here, as it has the same z and was made later.
  EXPECT_EQ(physics.hitTest({0, 0}), &spot.get<BoxCollider>());

  part.get<BoxCollider>().setEnabled(true);
  physics.step();
  EXPECT_EQ(heard(spot), (Strings{"enter part", "enter part"}))
      << "a collider switched off left the contact set";

  // The step in between is needed: the pair is dropped when a step finds the object inactive, and
  // only then does its return count as a new enter.
  spot.setActive(false);
  physics.step();
  spot.setActive(true);
  physics.step();
  EXPECT_EQ(heard(spot), (Strings{"enter part", "enter part", "enter part"}));
  EXPECT_EQ(physics.hitTest({0.6f, 0}), &part.get<BoxCollider>());
  // No step follows, so the query has to look at the active state at the moment it is asked.
  part.setActive(false);
  EXPECT_EQ(physics.hitTest({0.6f, 0}), nullptr);
}

// Checks how frame time is saved up and spent in steps of 0.02 s. The rows build on each other,
// because time left over from one row is carried into the next, so their order matters.
TEST_F(PhysicsTest, FixedStepsRunOnGameTimeOnly) {
  // Returns only the steps run by these frames. The clock must move first, since advance() spends
  // the time that beginFrame() has just put on it.
  auto frames = [&](int n, float dt) {
    std::uint64_t before = physics.stepCount();
    for (int i = 0; i < n; ++i) {
      w.beginFrame(dt);
      physics.advance();
    }
    return physics.stepCount() - before;
  };
  EXPECT_EQ(frames(3, 1.0f / 60), 2u) << "0.05 s of frames is two steps, the rest carried";
  EXPECT_EQ(frames(3, 1.0f / 60), 3u) << "the carried 0.01 s makes 0.06 s";
  // 0.02f is slightly less than 0.02, so an exact comparison against the step length could lose a
  // step here.
  EXPECT_EQ(frames(5, 0.02f), 5u) << "float frame times of one step each";
  // One second holds 50 steps of 0.02 s; the cap limits how many of them a single frame may run.
  EXPECT_EQ(frames(1, 1.0f), static_cast<std::uint64_t>(Physics::kMaxStepsPerFrame)) << "a stall is capped";
  EXPECT_EQ(frames(1, 0.015f), 0u) << "the time beyond the cap is dropped, not owed";
  w.clock().rate = 0;
  // The 0.015 s from the row above stay carried through the frozen frames and are too little for a
  // step.
  EXPECT_EQ(frames(60, 1.0f / 60), 0u);
  w.clock().rate = 0.5f;
  // The carried 0.015 s and the new 0.1 s make 0.115 s, which still holds five whole steps.
  EXPECT_EQ(frames(12, 1.0f / 60), 5u) << "half rate: 0.1 s of game time";
}

// Along y 0, back covers x -1 to 1, front -0.5 to 1.5 and later -1.5 to 0.5. The point at 0.2 lies
// in all three, and the one at -0.8 only in back and later, which share z 2.
TEST_F(PhysicsTest, HitTestPrefersTheNearestObjectThenTheNewestCollider) {
  SceneObject& back = box("back", {0, 0, 2}, {2, 2});
  SceneObject& front = box("front", {0.5f, 0, -1}, {2, 2}, true);
  SceneObject& later = box("later", {-0.5f, 0, 2}, {2, 2});
  (void)back;
  EXPECT_EQ(physics.hitTest({0.2f, 0}), &front.get<BoxCollider>()) << "smallest z wins, triggers count";
  EXPECT_EQ(physics.hitTest({-0.8f, 0}), &later.get<BoxCollider>()) << "on equal z the one made last";
  EXPECT_EQ(physics.hitTest({5, 5}), nullptr);
  // A zero scale leaves a box without area. The point at 0.3 was inside front before, so the
  // answer now falls to the two boxes behind it.
  front.setLocalScale({0, 1, 1});
  EXPECT_EQ(physics.hitTest({0.3f, 0}), &later.get<BoxCollider>()) << "a box scaled to nothing is not hit";
  later.setActive(false);
  EXPECT_EQ(physics.hitTest({-0.9f, 0}), &back.get<BoxCollider>());
}

namespace {

// Destroys the other object, or removes a recorder, when it hears an enter.
struct Breaker : Component {
  bool destroyCars = false;
  // The pointer is not cleared after use, so this breaker must hear no more than one enter while
  // it is set.
  Component* removeOnEnter = nullptr;
  void triggerEnter(SceneObject& other) override {
    if (destroyCars && other.tag() == "cars") other.destroy();
    if (removeOnEnter) removeOnEnter->object().remove(*removeOnEnter);
  }
};

// Ends the scene from inside a contact call. The component itself belongs to that scene, so it
// touches none of its members after the load.
struct SceneLoader : Component {
  void triggerEnter(SceneObject&) override { world().loadSceneNow(1); }
};

}  // namespace

// The boxes cover x -0.5 to 0.5, 0 to 1 and 0.4 to 1.4, so all three pairs overlap in the same
// step. Creation order decides who hears first, and each later delivery has to look again at
// whether both ends are still there.
TEST_F(PhysicsTest, EventsComeInCreationOrderAndSkipWhatAnEarlierEventEnded) {
  // The tanker's responder destroys the first car that touches it; the despawn zone, later in
  // the same delivery, must not hear about the car that is gone.
  SceneObject& tanker = box("tanker", {0, 0, 0}, {1, 1}, true, true);
  SceneObject& car = box("car1", {0.5f, 0, 0}, {1, 1});
  car.setTag("cars");
  SceneObject& zone = box("carsCollider", {0.9f, 0, 0}, {1, 1}, true, true);
  heard(car);
  tanker.add<Breaker>().destroyCars = true;
  heard(zone);
  physics.step();
  EXPECT_TRUE(heard(car).empty()) << "destroyed by the first event, before its own turn";
  EXPECT_EQ(heard(zone), (Strings{"enter tanker"})) << "the zone hears the tanker, not the destroyed car";
  // Closing the frame completes the car's destruction. The next step then shows that the tanker
  // and zone pair went on undisturbed, as a stay and not a new enter.
  w.endFrame();
  physics.step();
  EXPECT_EQ(heard(zone), (Strings{"enter tanker", "stay tanker"}));

  // A component removed by an earlier event hears no later one.
  SceneObject& a = box("a", {10, 0, 0}, {1, 1}, true, true);
  SceneObject& b = box("b", {10.2f, 0, 0}, {1, 1});
  auto& aBreak = a.add<Breaker>();
  auto& bHeard = b.add<Contacts>();
  aBreak.removeOnEnter = &bHeard;
  physics.step();
  EXPECT_TRUE(bHeard.heard.empty());
}

// The first handler frees the objects of the contact being delivered while a second contact and
// more steps are waiting, so the delivery must notice the ended scene before it touches any of
// them.
TEST_F(PhysicsTest, SceneEndedByATriggerHandlerStopsTheDeliverySafely) {
  SceneObject& spot = box("spot", {0, 0, 0}, {1, 1}, true, true);
  spot.add<SceneLoader>();
  box("x", {0.1f, 0, 0}, {1, 1});
  box("y", {0.2f, 0, 0}, {1, 1});
  // The clock is set by hand to 0.1 s, which is worth five steps; only the one that ended the
  // scene may be counted.
  w.clock().deltaTime = 0.1f;
  physics.advance();  // the objects are freed inside the first handler; the sanitizer watches
  EXPECT_EQ(physics.stepCount(), 1u) << "the steps still owed belonged to the ended scene";
  EXPECT_EQ(physics.hitTest({0, 0}), nullptr);
}

// Takes colliders through copying, destruction, reuse and removal, then checks the names by which
// scene files find the components.
TEST_F(PhysicsTest, CopiedAndRemovedCollidersAreTrackedAndNamedForSceneFiles) {
  SceneObject& spot = box("spot", {0, 0, 0}, {1, 1}, true, true);
  SceneObject& car = box("car", {0, 0, 0}, {0.5f, 0.5f}, false, true);
  car.setTag("cars");
  SceneObject& copy = w.copy(car);
  copy.setName("car1");
  copy.setPosition({20, 0, 0});
  // This trigger has no body of its own, so it can hear the copy only if the copy brought a rigid
  // body with it.
  SceneObject& far = box("far", {20, 0, 0}, {1, 1}, true);
  heard(far);
  physics.step();
  EXPECT_EQ(heard(far), (Strings{"enter car1"})) << "the copy's collider and body are its own, in its place";

  copy.destroy();
  w.endFrame();
  // The new box overlaps the trigger, but neither has a body. A second enter would mean that the
  // destroyed copy's body was still tied to the reused place.
  box("plain", {20, 0, 0}, {0.5f, 0.5f});  // takes the freed slot, without a body
  physics.step();
  EXPECT_EQ(heard(far), (Strings{"enter car1"}));

  // The car was made later at the same z and covered this point, so it would be the answer if its
  // collider were still listed.
  car.remove<BoxCollider>();
  EXPECT_EQ(physics.hitTest({0.1f, 0.1f}), &spot.get<BoxCollider>());

  const ComponentType* t = ComponentRegistry::byName("BoxCollider");
  ASSERT_NE(t, nullptr);
  for (const char* field : {"size", "center", "trigger"}) EXPECT_NE(t->field(field), nullptr) << field;
  EXPECT_NE(ComponentRegistry::byName("RigidBody"), nullptr);
}

// At equal z the collider made last would win, which here is the small contact box on the drill.
// An object with an enabled component that takes touches goes before it, so that a finger reaches
// the drill.
TEST(Physics, AFingerFindsTheColliderWhoseObjectTakesTouchesOverAContactBoxAbove) {
  struct Handle : Component {
    bool takesTouches() const override { return true; }
  };
  World w;
  SceneObject& drill = w.create("drill");
  drill.add<BoxCollider>().size = {2, 2};
  drill.add<Handle>();
  SceneObject& col = w.create("col", &drill);  // the drill's contact, made later, same z
  col.add<BoxCollider>().isTrigger = true;
  EXPECT_EQ(&w.system<Physics>().hitTest({0, 0})->object(), &drill);
  drill.get<Handle>().setEnabled(false);
  EXPECT_EQ(&w.system<Physics>().hitTest({0, 0})->object(), &col)
      << "without a live handle the usual order holds";
}

// The current meeting names both sides of a contact, and it exists only during the handler call:
// it is empty before the step and after it.
TEST_F(PhysicsTest, AHandlerCanTellWhichContactItIsHearing) {
  struct Asks : Component {
    Physics* physics = nullptr;
    std::vector<std::string> met;
    void triggerEnter(SceneObject& other) override {
      // The two sides are given as references to be resolved through the world, not as object
      // pointers.
      const std::optional<Physics::Meeting> m = physics->meeting();
      // A failed ASSERT returns from the handler at once, so the empty value is not read below. It
      // works here because the handler returns void.
      ASSERT_TRUE(m);
      met.push_back(world().resolve(m->hearer)->name() + " hears " + world().resolve(m->other)->name());
      EXPECT_EQ(world().resolve(m->other), &other);
    }
  };
  SceneObject& spot = box("col1", {0, 0, 0}, {1, 1}, true, true);
  box("col", {0.2f, 0, 0}, {0.4f, 0.4f});
  Asks& asks = spot.add<Asks>();
  asks.physics = &physics;
  EXPECT_FALSE(physics.meeting());
  physics.step();
  EXPECT_EQ(asks.met, Strings{"col1 hears col"});
  EXPECT_FALSE(physics.meeting()) << "only while the contact is delivered";
}
