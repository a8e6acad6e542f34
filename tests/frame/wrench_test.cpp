// The wrench on a fixture with two bolts: the bench offers bolt 1, then bolt 2, the way both
// repair levels do, with the land's numbers or the sea's.

#include "frame/wrench.h"

#include <algorithm>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "frame/drag.h"
#include "platform/physics/physics.h"
#include "platform/ui/sprite.h"
#include "tests/frame/fixture_scene.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::FixtureScene;
using derrick::testing::signedAngle;

namespace {

// Snap positions in bolt order: bolt 1 uses the first entry, bolt 2 the second, and a test counts
// on number 3 having none.
constexpr Vec2 kBolts[] = {{1.5f, -1}, {2, 1.5f}};
constexpr Wrench kLand{.home = {-3, -1}, .bolts = kBolts, .rockAngle = -30, .swingTime = 0.2f};
constexpr Wrench kSea{
    .home = {-3, -1}, .bolts = kBolts, .rockAngle = -20, .swingTime = 0.15f, .orderAtBolt = 18};

// The tests read this handle's presence on the wrench as the sign that a bolt is on offer: offer
// adds it, and the snap takes it away.
struct WrenchProbeDrag : LevelDragHandle {
  void downWork() override { commonDown(""); }
  void releaseWork() override { commonRelease(""); }
};
DERRICK_COMPONENT(WrenchProbeDrag)

struct WrenchBench : Component {
  // Shared by the bench and the bolts, and kept from one test to the next, so each fixture
  // overwrites it with its own route's values.
  static inline Wrench wrench = kLand;
  // Number of the bolt on offer, counted from 1; 0 before the first offer, 3 once both are done.
  int bolt = 0;
  // Clock time of the latest contact; -1 means none yet.
  double contactAt = -1;
  void start() override { offer(); }
  void offer() {
    ++bolt;
    if (bolt > 2) return;
    SceneObject& w = world().find("wrench");
    w.add<WrenchProbeDrag>();
    world().find("bolt" + std::to_string(bolt)).get<BoxCollider>().setEnabled(true);
    scaleTo(w, {.x = 1.02f,
                .y = 0.95f,
                .time = 0.5f,
                .easetype = Ease::easeInOutSine,
                .looptype = LoopType::pingPong});
  }
  // Reached by name from the bolt. After the 0.5 s delay and 1 s of travel wrenchHome is called,
  // and that call makes the next offer.
  void wrenchPos() {
    wrench.goHome(*this,
                  {.time = 1, .delay = 0.5f, .easetype = Ease::easeInOutElastic, .oncomplete = "wrenchHome"});
  }
  void wrenchHome() { offer(); }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&WrenchBench::wrenchPos>("wrenchPos"),
                               method<&WrenchBench::wrenchHome>("wrenchHome")};
    return t;
  }
};
DERRICK_COMPONENT(WrenchBench)

// The bolt's trigger responder: as the land's bolt branch, on the bolt now offered only.
struct BoltProbe : Component {
  void triggerEnter(SceneObject& other) override {
    WrenchBench& bench = world().find("bench").get<WrenchBench>();
    // A touch counts only from the wrench and only on the bolt on offer, so brushing bolt 1 on the
    // way to bolt 2 does nothing.
    if (other.name() != "wrench" || object().name() != "bolt" + std::to_string(bench.bolt)) return;
    bench.contactAt = world().clock().time;
    WrenchBench::wrench.snap(world(), bench.bolt);
    WrenchBench::wrench.rockFor(*this, "stopWrench", 2);
  }
  void stopWrench() { world().send(world().find("bench"), "wrenchPos"); }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&BoltProbe::stopWrench>("stopWrench")};
    return t;
  }
};
DERRICK_COMPONENT(BoltProbe)

struct WrenchCase {
  const char* route;
  Wrench wrench;
  int orderAfter;  // the sorting order it keeps from the bolt on
};

// GoogleTest finds this by argument-dependent lookup and prints the route instead of the raw bytes
// of the case.
void PrintTo(const WrenchCase& c, std::ostream* os) { *os << c.route; }

struct WrenchTurn : ::testing::TestWithParam<WrenchCase> {
  // Runs after the members below are built, so the scene is already loaded here. That is early
  // enough because the bench and bolts first use the shared wrench at a contact.
  WrenchTurn() { WrenchBench::wrench = GetParam().wrench; }
  // Must stay above the references, which are initialised from it in declaration order.
  FixtureScene scene{"wrench.json"};
  SceneObject& wrench = scene.get("wrench");
  WrenchBench& bench = scene.get("bench").get<WrenchBench>();
  int order() { return wrench.get<Sprite>().sortingOrder; }
  // Picks the wrench up at its centre and drags it onto the bolt, keeping the finger down.
  void dragOnto(int bolt) {
    // Copied before the first move, so the eight steps divide a fixed line even while the wrench
    // follows the finger.
    const Vec3 from = wrench.position();
    const Vec3 to = scene.get("bolt" + std::to_string(bolt)).position();
    scene.down(0, from);
    for (int i = 1; i <= 8; ++i) scene.move(0, from + (to - from) * (static_cast<float>(i) / 8));
    scene.frames(2);  // a physics step may fall in the next frame
  }
};

}  // namespace

TEST_P(WrenchTurn, ItSnapsOntoTheBoltWhileHeldAndTheReleaseThatFollowsDoesNothing) {
  const WrenchCase& c = GetParam();
  scene.frame();
  EXPECT_TRUE(c.wrench.offered(scene.world));
  dragOnto(1);
  ASSERT_GE(bench.contactAt, 0) << "the wrench never reached the bolt";
  EXPECT_FALSE(c.wrench.offered(scene.world)) << "on its bolt it has no handle";
  EXPECT_EQ(wrench.tryGet<WrenchProbeDrag>(), nullptr);
  EXPECT_EQ(wrench.localPosition(), (Vec3{1.5f, -1, 0}));
  EXPECT_FALSE(isTweening(wrench, TweenKind::scale)) << "the pulse ends at the bolt";
  EXPECT_EQ(order(), c.orderAfter);

  // The finger goes on to a point off both bolts; with the handle gone the wrench must not follow.
  scene.move(0, {-1, 2, 0});
  scene.up(0);
  EXPECT_EQ(wrench.localPosition(), (Vec3{1.5f, -1, 0}));
  EXPECT_EQ(order(), c.orderAfter) << "no release restores the order it had before the lift";
  EXPECT_THROW(c.wrench.snap(scene.world, 3), SceneDataError)
      << "a bolt without a snap position is a data fault";
}

TEST_P(WrenchTurn, ItRocksForTwoSecondsThenGoesHomeAndOnlyThenIsTheNextBoltOffered) {
  const WrenchCase& c = GetParam();
  scene.frame();
  dragOnto(1);
  scene.up(0);
  const double contact = bench.contactAt;
  // high starts at -90, below either rock angle, so the first sample replaces it; low starts at 0,
  // the upright end, and can only fall.
  float low = 0, high = -90;
  bool upright = false, turned = false;
  // Stops 0.1 s before the rocking is due to end, so the final straightening is not sampled.
  while (scene.now() < contact + 1.9) {
    scene.frame();
    const float z = signedAngle(wrench.eulerAngles().z);
    low = std::min(low, z);
    high = std::max(high, z);
    // Both ends must be seen again after the first 0.5 s: above -1 and, for the land's -30, below
    // -29. A single swing resting at either end would fail.
    if (scene.now() > contact + 0.5) {
      upright |= z > -1;
      turned |= z < c.wrench.rockAngle + 1;
    }
  }
  EXPECT_NEAR(low, c.wrench.rockAngle, 0.5f);
  EXPECT_NEAR(high, 0, 0.5f);
  EXPECT_TRUE(upright && turned) << "it swings back and forth, not once";

  // The 3 s limit keeps a missing call from looping for ever; the assertion then ends the test
  // before calledAt is asked about it.
  ASSERT_TRUE([&] {
    while (scene.callsOf("stopWrench") == 0 && scene.now() < contact + 3) scene.frame();
    return scene.callsOf("stopWrench") == 1;
  }());
  EXPECT_GE(scene.calledAt("stopWrench"), contact + 2);
  EXPECT_LT(scene.calledAt("stopWrench"), contact + 2 + 1.5 * FixtureScene::kDt);
  EXPECT_NEAR(signedAngle(wrench.eulerAngles().z), 0, 1e-4f) << "upright as it leaves";
  EXPECT_EQ(wrench.tryGet<WrenchProbeDrag>(), nullptr);

  // Home is due 2 + 0.5 + 1 = 3.5 s after contact; 3.4 and 3.55 look just before and just after.
  scene.runUntil(contact + 3.4);
  EXPECT_EQ(scene.callsOf("wrenchHome"), 0);
  EXPECT_EQ(wrench.tryGet<WrenchProbeDrag>(), nullptr) << "no bolt is offered while it travels";
  scene.runUntil(contact + 3.55);
  EXPECT_NEAR(scene.calledAt("wrenchHome"), contact + 2 + 0.5 + 1, 2 * FixtureScene::kDt);
  EXPECT_EQ(wrench.localPosition(), (Vec3{-3, -1, 0}));
  EXPECT_NE(wrench.tryGet<WrenchProbeDrag>(), nullptr) << "bolt 2 is offered";
}

TEST_P(WrenchTurn, TheOrderFromTheBoltIsWhatTheNextHandleRestores) {
  const WrenchCase& c = GetParam();
  scene.frame();
  dragOnto(1);
  scene.up(0);
  scene.runUntil(bench.contactAt + 3.6);
  ASSERT_EQ(bench.bolt, 2);
  WrenchProbeDrag& next = wrench.get<WrenchProbeDrag>();
  // The order this handle will put back on release. On land it equals the 60 of a lifted wrench,
  // so the sea's 18 is the case that shows the restoring.
  EXPECT_EQ(next.sort_ord, c.orderAfter);
  scene.down(0, wrench.position());
  EXPECT_EQ(order(), 60);
  scene.move(0, {0, -2.5f, 0});
  scene.up(0);
  EXPECT_EQ(order(), c.orderAfter);
  EXPECT_EQ(wrench.localPosition(), (Vec3{-3, -1, 0})) << "short of bolt 2, home again";

  dragOnto(2);
  EXPECT_EQ(wrench.localPosition(), (Vec3{2, 1.5f, 0}));
}

INSTANTIATE_TEST_SUITE_P(Routes, WrenchTurn,
                         ::testing::Values(WrenchCase{"land", kLand, 60}, WrenchCase{"sea", kSea, 18}),
                         [](const auto& info) { return std::string(info.param.route); });
