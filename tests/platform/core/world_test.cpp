#include "platform/core/world.h"

#include <gtest/gtest.h>

#include "platform/core/registry.h"

using namespace derrick;

namespace {

struct Counter : Component {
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
  w.beginFrame(1.0f / 60);
  w.runStarts();
  w.runUpdates();
  w.endFrame();
}

}  // namespace

TEST(World, FindSeesOnlyActiveObjectsByExactName) {
  World w;
  SceneObject& a = w.create("drill");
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
  ObjectRef ref = child.ref();
  frame(w);
  o.destroy();
  EXPECT_EQ(w.tryFind("c"), nullptr);
  EXPECT_EQ(w.resolve(ref), nullptr);
  EXPECT_FALSE(w.send(child, "ping"));
  EXPECT_EQ(c.pings, 0);
  frame(w);
  EXPECT_EQ(w.resolve(ref), nullptr);
  SceneObject& again = w.create("new");
  EXPECT_NE(again.ref(), ref) << "a reused slot gets a new generation";
}
