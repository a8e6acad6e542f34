/*
 * Drives a World by hand, without an engine, and checks the life of objects and components:
 * lookup, start and update, sending by name, parenting, copying, removal and scene loads. Counter
 * tallies the calls it gets, and frame() runs the phases of one frame in order. Several tests
 * depend on when a thing happens within that frame, so they check before and after it or call the
 * phases one by one. Objects are destroyed at once for lookups, but their memory lasts until
 * endFrame, and the tests read it in between.
 */
#include "platform/core/world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/registry.h"

using namespace derrick;

namespace {

struct Counter : Component {
  // lastArg begins at -1, a value no test sends, so a pong that never came can be told from one
  // that did.
  int starts = 0, updates = 0, pings = 0, lastArg = -1;
  void start() override { ++starts; }
  void update() override { ++updates; }
  void ping() { ++pings; }
  void pong(int a) { lastArg = a; }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&Counter::ping>("ping"), method<&Counter::pong>("pong")};
    return t;
  }
};
DERRICK_COMPONENT(Counter)

void frame(World& w) {
  // Starts come before updates, so a new component gets both in its first frame; endFrame comes
  // last because it frees what was destroyed on the way.
  w.beginFrame(1.0f / 60);
  w.runStarts();
  w.runUpdates();
  w.endFrame();
}

}  // namespace

TEST(World, FindSeesOnlyActiveObjectsByExactName) {
  World w;
  SceneObject& a = w.create("drill");
  // Its name begins with "drill", so a lookup that matched prefixes could give it back once
  // 'drill' is switched off.
  SceneObject& b = w.create("drill2");
  (void)b;
  EXPECT_EQ(w.tryFind("drill"), &a);
  EXPECT_EQ(w.tryFind("dril"), nullptr);
  a.setActive(false);
  EXPECT_EQ(w.tryFind("drill"), nullptr);
  a.setActive(true);
  SceneObject& child = w.create("bit", &a);
  a.setActive(false);
  EXPECT_EQ(w.tryFind("bit"), nullptr) << "an object under an inactive parent is not found";
  a.setActive(true);
  EXPECT_EQ(w.tryFind("bit"), &child);
}

TEST(World, ComponentAddedByCodeStartsInTheNextFrame) {
  World w;
  SceneObject& o = w.create("o");
  auto& c = o.add<Counter>();
  EXPECT_EQ(c.starts, 0);
  // One frame both starts and updates the component; the next one must not start it again.
  frame(w);
  EXPECT_EQ(c.starts, 1);
  EXPECT_EQ(c.updates, 1);
  frame(w);
  EXPECT_EQ(c.starts, 1);
}

TEST(World, SendReachesEveryComponentWithTheMethod) {
  World w;
  SceneObject& o = w.create("o");
  auto& a = o.add<Counter>();
  auto& b = o.add<Counter>();
  EXPECT_TRUE(w.send(o, "ping"));
  EXPECT_TRUE(w.send(o, "pong", 7));
  // send reports whether anything answered, so a name found in no component's table gives false.
  EXPECT_FALSE(w.send(o, "nobody"));
  EXPECT_EQ(a.pings, 1);
  EXPECT_EQ(b.pings, 1);
  EXPECT_EQ(b.lastArg, 7);
}

TEST(World, DestroyedObjectIsGoneAtOnceAndFreedAtFrameEnd) {
  World w;
  SceneObject& o = w.create("o");
  SceneObject& child = w.create("c", &o);
  auto& c = child.add<Counter>();
  // Taken while the object lives; unlike the reference to the object, it may still be used after
  // the memory is freed.
  ObjectRef ref = child.ref();
  frame(w);
  o.destroy();
  EXPECT_EQ(w.tryFind("c"), nullptr);
  EXPECT_EQ(w.resolve(ref), nullptr);
  // The child went with its parent but is not freed before the frame ends, so the child and its
  // counter can still be used here.
  EXPECT_FALSE(w.send(child, "ping"));
  EXPECT_EQ(c.pings, 0);
  frame(w);
  EXPECT_EQ(w.resolve(ref), nullptr);
  // Creating an object after the free can reuse the slot; the old reference must not come to mean
  // the new object.
  SceneObject& again = w.create("new");
  EXPECT_NE(again.ref(), ref) << "a reused slot gets a new generation";
}

namespace {
struct Recorder : TraceSink {
  std::vector<std::string> events;
  // Keeps each event as its name, a space and its fields as JSON, so a test can compare a whole
  // event as one string.
  void write(std::uint64_t, double, std::string_view ev, const nlohmann::json& fields) override {
    events.push_back(std::string(ev) + " " + fields.dump());
  }
};
}  // namespace

TEST(World, StartRunsOnceTheFirstTimeTheComponentIsEnabledWhileItsObjectIsActive) {
  World w;
  SceneObject& placedOff = w.create("off");
  auto& a = placedOff.add<Counter>();
  // The two ways of being off differ in when start comes: switching the component on starts it
  // within that call, while switching its object on leaves the start to the next frame.
  a.setEnabled(false);
  SceneObject& hidden = w.create("hidden");
  hidden.setActive(false);
  auto& b = hidden.add<Counter>();
  frame(w);
  EXPECT_EQ(a.starts, 0);
  EXPECT_EQ(b.starts, 0);
  a.setEnabled(true);
  EXPECT_EQ(a.starts, 1) << "a component placed switched off starts at the moment it is switched on";
  hidden.setActive(true);
  frame(w);
  EXPECT_EQ(b.starts, 1) << "a component of an inactive object starts once the object turns on";
  a.setEnabled(false);
  a.setEnabled(true);
  frame(w);
  EXPECT_EQ(a.starts, 1) << "start runs only once";
}

TEST(World, ReparentingKeepsTheWorldPositionWhereAsked) {
  World w;
  SceneObject& camera = w.create("camera");
  camera.setPosition({4.8f, 3.2f, -10});
  camera.setLocalScale({2, 2, 1});
  SceneObject& tanker = w.create("tanker");
  tanker.setPosition({1, 1, 0});
  tanker.setParent(&camera, true);
  EXPECT_NEAR(tanker.position().x, 1, 1e-5);
  EXPECT_NEAR(tanker.position().y, 1, 1e-5);
  // The camera stands at x = 4.8 with scale 2, so world x 1 becomes (1 - 4.8) / 2 = -1.9 inside
  // it, and world size 1 becomes 0.5.
  EXPECT_NEAR(tanker.localPosition().x, (1 - 4.8f) / 2, 1e-5);
  EXPECT_NEAR(tanker.localScale().x, 0.5f, 1e-5) << "it keeps its size on screen";
  camera.setPosition({10, 3.2f, -10});
  // The local x of -1.9 is doubled by the camera's scale: 10 - 3.8 = 6.2.
  EXPECT_NEAR(tanker.position().x, 10 + (1 - 4.8f), 1e-4) << "from now on it travels with its parent";
  SceneObject& other = w.create("other");
  other.setLocalPosition({5, 5, 0});
  other.setParent(&camera, false);
  EXPECT_EQ(other.localPosition(), (Vec3{5, 5, 0})) << "without keeping, the local values stay";
}

TEST(World, AnglesReadBackInZeroTo360AndComposeThroughParents) {
  World w;
  SceneObject& parent = w.create("p");
  SceneObject& child = w.create("c", &parent);
  parent.setLocalEulerAngles({0, 0, 30});
  // Sets the world angle: -5 reads back as 355, and less the parent's 30 the local angle is 325.
  child.setEulerAngles({0, 0, -5});
  EXPECT_FLOAT_EQ(child.eulerAngles().z, 355);
  EXPECT_FLOAT_EQ(child.localEulerAngles().z, 325);
  // 355 + 10 = 365, which wraps to 5.
  child.rotateZ(10);
  EXPECT_FLOAT_EQ(child.eulerAngles().z, 5);
  parent.setLocalEulerAngles({0, 0, -720});
  // Two full turns back must give exactly 0, not 360 or a small remainder.
  EXPECT_EQ(parent.eulerAngles().z, 0.0f);
  // A turned parent moves its children around it.
  parent.setLocalEulerAngles({0, 0, 90});
  // One unit along x under a parent turned by 90 degrees lies one unit along y in the world.
  child.setLocalPosition({1, 0, 0});
  EXPECT_NEAR(child.position().x, 0, 1e-5);
  EXPECT_NEAR(child.position().y, 1, 1e-5);
}

TEST(World, CopyMakesTheObjectWithItsComponentsAndChildren) {
  World w;
  SceneObject& car = w.create("car1");
  car.setTag("cars");
  car.setLocalPosition({3, 1, 0});
  auto& c = car.add<Counter>();
  // Counter describes no fields to the scene reader, so this value reaches the copy only if the
  // component itself is copied.
  c.pings = 5;
  w.create("wheel1", &car);
  w.create("wheel2", &car);
  SceneObject& group = w.create("cars");
  SceneObject& copy = w.copy(car, &group);
  EXPECT_EQ(copy.tag(), "cars");
  EXPECT_EQ(copy.parent(), &group);
  ASSERT_EQ(copy.children().size(), 2u);
  EXPECT_EQ(copy.child(1)->name(), "wheel2");
  EXPECT_NE(copy.tryGet<Counter>(), &c);
  EXPECT_EQ(copy.get<Counter>().pings, 5) << "a copy carries the settings of its components";
}

TEST(World, AMissingObjectFailsInStrictModeAndWarnsOnceInPlay) {
  World w;
  // The world has no scene builder, so nothing is loaded from a file, but the index is set and the
  // message can say "scene 3".
  w.loadSceneNow(3);
  w.setStrict(true);
  try {
    w.find("ghost");
    FAIL();
  } catch (const SceneDataError& e) {
    EXPECT_STREQ(e.what(),
                 "scene 3: no active object named 'ghost': add it to the scene file, or make it active "
                 "before this step");
  }
  w.setStrict(false);
  Recorder r;
  w.setTraceSink(&r);
  SceneObject& standIn = w.find("ghost");
  standIn.setPosition({1, 2, 3});  // harmless
  standIn.get<Counter>().ping();   // harmless too
  w.find("ghost");
  ASSERT_EQ(r.events.size(), 1u) << "one warning per missing name";
  EXPECT_EQ(
      r.events[0],
      R"(warn {"text":"scene 3: no active object named 'ghost': add it to the scene file, or make it active before this step"})");
  // The recorder was made after the world and so is destroyed first; the world must not keep
  // pointing at it.
  w.setTraceSink(nullptr);
}

TEST(World, RemovingAComponentDuringTheUpdateWalkIsSafe) {
  struct Remover : Component {
    void update() override {
      if (Counter* c = object().tryGet<Counter>()) object().remove(*c);
    }
  };
  World w;
  SceneObject& o = w.create("o");
  // Added before the counter so that its update comes first and removes a component the same walk
  // has yet to reach.
  o.add<Remover>();
  auto& c = o.add<Counter>();
  w.beginFrame(1.0f / 60);
  w.runStarts();
  w.runUpdates();
  // Reading c is still allowed here: removal takes the component out of lookups at once, and its
  // place in the object goes at endFrame.
  EXPECT_EQ(c.updates, 0) << "removed before its turn: it receives nothing more";
  EXPECT_EQ(o.tryGet<Counter>(), nullptr);
  w.endFrame();
  EXPECT_EQ(o.components().size(), 1u);
}

namespace {
// Same-named helpers in two files must not share method thunks (see method_table.h);
// tests/platform/core/method_table_twin.cpp holds this class's twin.
struct Twin : Component {
  int hits = 0;
  // Adds 1 where the twin adds 10, so the count shows whose method was run.
  void hit() { hits += 1; }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&Twin::hit>("hit")};
    return t;
  }
};
}  // namespace
// Declared outside the unnamed namespace, so that it links to the definition in the twin's file.
int twinHitsInOtherFile();

TEST(MethodTable, SameNamedHelperClassesInTwoFilesKeepTheirOwnMethods) {
  World w;
  auto& mine = w.create("o").add<Twin>();
  w.send(mine.object(), "hit");
  // If the two classes shared one thunk, either this would be 10 or the twin's count would be 1.
  EXPECT_EQ(mine.hits, 1);
  EXPECT_EQ(twinHitsInOtherFile(), 10);
}

TEST(World, EverySceneStartsOnARunningClock) {
  World w;
  w.setSceneBuilder([](World& world, int) { world.create("thing"); });
  w.loadSceneNow(1);
  // A rate of 0 stands for a scene left while paused; the next load has to set it back to 1.
  w.clock().rate = 0;
  w.loadSceneNow(2);
  EXPECT_EQ(w.clock().rate, 1.0f);
  w.clock().rate = 0;
  // A request only notes the scene; the load happens in endFrame.
  w.requestScene(1);
  w.endFrame();
  EXPECT_EQ(w.clock().rate, 1.0f) << "a load at the end of a frame too";
}

TEST(World, AComponentKnowsWhenItLastCameOn) {
  World w;
  SceneObject& o = w.create("spot");
  auto& first = o.add<Counter>();
  auto& second = w.create("other").add<Counter>();
  // The values are compared only for order: above zero once a component has come on, and larger
  // for a later one.
  EXPECT_GT(first.cameOnAt(), 0u);
  EXPECT_GT(second.cameOnAt(), first.cameOnAt()) << "added later";
  first.setEnabled(false);
  EXPECT_LT(first.cameOnAt(), second.cameOnAt()) << "switching off is no coming on";
  first.setEnabled(true);
  EXPECT_GT(first.cameOnAt(), second.cameOnAt()) << "switched on again: the latest";
}
