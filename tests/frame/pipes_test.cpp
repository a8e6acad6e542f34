// Pipes laid by dragging, on a fixture with two pipes and an iron pipe (each with its end as its
// first child), one target and the parent of delivered pipes. The bench and the target's
// responder run the land's choreography (seat, turn upright, sink while the camera goes down
// and back up, next pipe) and the sea's iron pipe (seated with its own orders, sinking as it grows).

#include "frame/pipes.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/sprite.h"
#include "tests/frame/fixture_scene.h"

using namespace derrick;
using derrick::testing::FixtureScene;

namespace {

// Lays pipes in a scene loaded from pipes.json and follows the chain each delivery starts.
// PipeBench hands a drag handle to one numbered pipe at a time; PipeTarget's trigger seats that
// pipe, and from there each step names the next as its completion: turning upright calls moveDown,
// the sink calls camMove, the camera's return calls counterCheck, which asks the bench for the
// next pipe. Bench, handle and target share the static PipeBench::pipeCount, so it must not
// advance before the chain ends. The iron pipe takes a shorter path outside this count.
constexpr PipeSink kSink{.x = -0.04f, .firstDepth = -6.38f, .laterDepth = -2.4f, .time = 4};
constexpr PipeSink kIronSink{.x = 1.5f, .firstDepth = -2, .laterDepth = -2, .time = 2, .grow = Vec2{0.8f, 1}};

struct PipeBench : Component {
  // Static because the handles and the target read it without holding the bench. It outlives a
  // scene, hence the reset in start().
  static inline int pipeCount = 0;
  void start() override {
    pipeCount = 0;
    world().find("ironpipe").add<PipeProbeDrag>();
    dragPipes();
  }
  void dragPipes() {
    // Counts first, then tests: the first call gives pipe1, the second pipe2, and the third leaves
    // the count at 3 and hands out nothing.
    if (++pipeCount >= 3) return;
    SceneObject& pipe = world().find("pipe" + std::to_string(pipeCount));
    pipe.add<PipeProbeDrag>();
    scaleTo(pipe, {.x = 1.05f,
                   .y = 0.95f,
                   .time = 0.5f,
                   .easetype = Ease::easeInOutSine,
                   .looptype = LoopType::pingPong});
  }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&PipeBench::dragPipes>("dragPipes")};
    return t;
  }

  struct PipeProbeDrag : PipeDrag {
    // An empty result means the object is not in play: a numbered pipe qualifies only while its
    // number is the count, the iron pipe at any time.
    [[nodiscard]] std::optional<Hold> inPlay() const override {
      if (object().name() == "ironpipe")
        return Hold{.childOrder = 61, .restoreChild = true, .marker = "pointer1"};
      if (object().name() == "pipe" + std::to_string(pipeCount))
        return Hold{.childOrder = 59, .marker = "pointer1"};
      return {};
    }
  };
};
DERRICK_COMPONENT(PipeBench)

struct PipeTarget : Component {
  double seatedAt = -1;
  void triggerEnter(SceneObject& other) override {
    World& w = world();
    if (other.name() == "ironpipe") {
      seatPipe(w, other, {.marker = "pointer1", .local = {1.5f, 0.2f, -1}, .order = 14, .childOrder = 32});
      kIronSink.sink(other, 1, "ironDown", object().ref());
      return;
    }
    // Drops whatever is not the pipe whose turn it is, so no second chain can start from a wrong
    // object.
    if (other.name() != "pipe" + std::to_string(PipeBench::pipeCount)) return;
    seatedAt = w.clock().time;
    seatPipe(w, other,
             {.marker = "pointer1", .dropCollider = true, .parent = "pipes", .local = {-0.04f, 1.28f, 0}});
    // Turn and camera pan start together but last 1 s and 4 s. The sink waits for the turn, so it
    // runs from 1 s to 5 s and ends after the camera is down.
    rotateTo(other, {.z = 0,
                     .islocal = true,
                     .time = 1,
                     .easetype = Ease::linear,
                     .oncomplete = "moveDown",
                     .oncompletetarget = object().ref()});
    panCamera(w, -1.25f, 4);
  }
  SceneObject& inPlay() { return world().find("pipe" + std::to_string(PipeBench::pipeCount)); }
  void moveDown() { kSink.sink(inPlay(), PipeBench::pipeCount, "camMove", object().ref()); }
  void camMove() { panCamera(world(), 0, 4, "counterCheck", object().ref()); }
  void counterCheck() { world().send(world().find("bench"), "dragPipes"); }
  // Empty, yet it has to be in the table: the iron pipe's sink calls it by name, and the test
  // counts that call.
  void ironDown() {}
  const MethodTable& methods() const override {
    static const MethodTable t{
        method<&PipeTarget::moveDown>("moveDown"), method<&PipeTarget::camMove>("camMove"),
        method<&PipeTarget::counterCheck>("counterCheck"), method<&PipeTarget::ironDown>("ironDown")};
    return t;
  }
};
DERRICK_COMPONENT(PipeTarget)

struct Pipes : ::testing::Test {
  FixtureScene scene{"pipes.json"};
  // One frame up front lets the bench's start() hand out the handles before a test touches a pipe.
  Pipes() { scene.frame(); }
  int order(std::string_view name) { return scene.get(name).get<Sprite>().sortingOrder; }
  float alpha(std::string_view name) { return scene.get(name).get<Sprite>().color.a; }
  float cameraY() { return scene.get("Main Camera").localPosition().y; }
  // Picks the pipe up and drags it onto the target, keeping the finger down.
  void deliver(std::string_view name) {
    const Vec3 from = scene.get(name).position();
    const Vec3 to = scene.get("pipeCol").position();
    scene.down(0, from);
    // Eight equal steps, the last one on the target. No up follows, so the caller decides when the
    // finger lets go.
    for (int i = 1; i <= 8; ++i) scene.move(0, from + (to - from) * (static_cast<float>(i) / 8));
    scene.frames(2);  // a physics step may fall in the next frame
  }
};

}  // namespace

TEST_F(Pipes, ThePipeInPlayIsLiftedWithItsEndBesideItAndAReleaseAwayPutsItHome) {
  struct Case {
    const char* pipe;
    const char* end;
    int held;      // the end's order while held
    int released;  // and after the release
  };
  for (const Case& c : {Case{"pipe1", "end1", 59, 59}, Case{"ironpipe", "flange", 61, 5}}) {
    SCOPED_TRACE(c.pipe);
    SceneObject& pipe = scene.get(c.pipe);
    const Vec3 home = pipe.position();
    const int sounds = scene.sounds("downsound");
    scene.down(0, home);
    EXPECT_EQ(order(c.pipe), 60);
    EXPECT_EQ(order(c.end), c.held);
    EXPECT_EQ(alpha("pointer1"), 1.0f);
    EXPECT_EQ(scene.sounds("downsound"), sounds + 1);
    scene.move(0, {-1, 2.5f, 0});
    scene.up(0);
    EXPECT_EQ(pipe.position(), home);
    EXPECT_EQ(order(c.pipe), 5);
    EXPECT_EQ(order(c.end), c.released)
        << "the pipes' end keeps its order; the iron pipe's flange is put back";
    EXPECT_EQ(alpha("pointer1"), 0.0f);
  }
  EXPECT_TRUE(isTweening(scene.get("pipe1"), TweenKind::scale)) << "its pulse runs again";
}

TEST_F(Pipes, ADeliveredPipeIsSeatedWhileHeldThenSinksWhileTheCameraGoesDownAndBackUp) {
  SceneObject& pipe = scene.get("pipe1");
  deliver("pipe1");
  PipeTarget& target = scene.get("pipeCol").get<PipeTarget>();
  // -1 means no pipe was seated yet; t0 below is the zero point for the times checked during the
  // first delivery.
  ASSERT_GE(target.seatedAt, 0) << "the pipe never reached the target";
  const double t0 = target.seatedAt;
  EXPECT_EQ(pipe.tryGet<PipeDrag>(), nullptr);
  EXPECT_EQ(pipe.tryGet<BoxCollider>(), nullptr);
  EXPECT_FALSE(isTweening(pipe, TweenKind::scale)) << "the pulse ends at the target";
  EXPECT_EQ(pipe.parent(), &scene.get("pipes"));
  EXPECT_EQ(alpha("pointer1"), 0.0f);
  EXPECT_EQ(scene.sounds("random*"), 1);
  scene.move(0, {-3, 2, 0});
  scene.up(0);
  EXPECT_EQ(pipe.parent(), &scene.get("pipes")) << "the release that follows does nothing";
  EXPECT_NEAR(pipe.localPosition().x, -0.04f, 1e-5f);

  scene.runUntil(t0 + 2);
  EXPECT_NEAR(cameraY(), -0.625f, 0.03f) << "the camera goes down with the pipe";
  scene.runUntil(t0 + 4.5);
  EXPECT_NEAR(cameraY(), -1.25f, 1e-4f) << "down in 4 s";
  EXPECT_GT(pipe.localPosition().y, -6.38f) << "while the pipe still sinks";
  scene.runUntil(t0 + 5.1);
  EXPECT_NEAR(scene.calledAt("camMove"), t0 + 1 + 4, 3 * FixtureScene::kDt)
      << "upright in 1 s, down in 4 more";
  EXPECT_NEAR(pipe.localPosition().y, -6.38f, 1e-4f) << "the first pipe goes deepest";
  EXPECT_EQ(scene.get("pipe2").tryGet<PipeDrag>(), nullptr) << "the next pipe waits for the camera";
  // The way back starts at about 5 s and takes 4, so 9.2 leaves a small reserve.
  scene.runUntil(t0 + 9.2);
  EXPECT_NEAR(cameraY(), 0, 1e-4f) << "and back up in 4 s";
  ASSERT_NE(scene.get("pipe2").tryGet<PipeDrag>(), nullptr);

  scene.frame();
  deliver("pipe2");
  const double t1 = target.seatedAt;
  // The second seating overwrites seatedAt; a value still equal to t0 would mean pipe2 never
  // arrived.
  ASSERT_GT(t1, t0);
  scene.runUntil(t1 + 5.1);
  EXPECT_NEAR(scene.get("pipe2").localPosition().y, -2.4f, 1e-4f) << "a later pipe goes less deep";
}

TEST_F(Pipes, AnIronPipeKeepsItsColliderTakesTheLevelsOrdersAndGrowsAsItSinks) {
  SceneObject& iron = scene.get("ironpipe");
  deliver("ironpipe");
  EXPECT_EQ(iron.tryGet<PipeDrag>(), nullptr);
  EXPECT_NE(iron.tryGet<BoxCollider>(), nullptr);
  EXPECT_EQ(iron.parent(), nullptr);
  EXPECT_EQ(order("ironpipe"), 14);
  EXPECT_EQ(order("flange"), 32);
  EXPECT_EQ(iron.localPosition().z, -1);
  // With the handle gone this release has nothing to undo; sent home, the pipe would show order 5
  // again.
  scene.up(0);
  EXPECT_EQ(order("ironpipe"), 14) << "no release restores the order";
  // The sink takes 2 s and began at the trigger, before this point, so 2.1 s more is enough.
  scene.runUntil(scene.now() + 2.1);
  EXPECT_EQ(scene.callsOf("ironDown"), 1);
  EXPECT_NEAR(iron.localPosition().x, 1.5f, 1e-5f);
  EXPECT_NEAR(iron.localPosition().y, -2, 1e-5f);
  EXPECT_NEAR(iron.localScale().x, 0.8f, 1e-5f);
  EXPECT_NEAR(iron.localScale().y, 1, 1e-5f);
}
