/*
 * Checks that collision enters and stays, and named messages, reach the functions registered for a
 * controller type, and only while a controller of that type is in the scene. Two Branches objects
 * register at namespace scope for two probe controllers. The fixture creates one of those
 * controllers and a trigger called "probeSpot"; the tests then place colliders in or near it, step
 * the engine and compare the log in heard. That log is shared by the whole file, so the fixture's
 * constructor clears it before each test.
 */
#include "levels/collision_script.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/controller.h"
#include "frame/game_manager.h"
#include "platform/app/engine.h"
#include "platform/physics/physics.h"
#include "platform/time/time.h"

using namespace derrick;

namespace {

// The controllers of two stand-in levels; each registers its own branches below.
struct ProbeLevel : Controller {};
struct OtherLevel : Controller {};

// What the probe branches heard; they answer only to names starting with "probe".
std::vector<std::string> heard;

void probeEnter(CollisionScript& self, SceneObject& other) {
  if (other.name() == "probeTip") heard.push_back("enter " + self.object().name());
  if (other.name() == "probeRemover") {
    heard.push_back("removing");
    // The last statement here, so self is not used once its component has been removed.
    self.object().remove(self);
  }
}
// Stands second in the enter list, so its line in the log would show that the list went on after
// probeEnter had removed the component.
void probeAfter(CollisionScript&, SceneObject& other) {
  if (other.name() == "probeRemover") heard.push_back("after the removal");
}
void probeStay(CollisionScript& self, SceneObject& other) {
  if (other.name() == "probeTip") heard.push_back("stay " + self.object().name());
}
void probePing(Component& self, int argument) {
  heard.push_back("ping " + self.object().name() + " " + std::to_string(argument));
}

// The lists are, in order, enter, stay and named methods. probeEnter has to come before probeAfter
// for the removal test to mean anything.
const CollisionScript::Branches probes{
    typeid(ProbeLevel), {probeEnter, probeAfter}, {probeStay}, {Method{"probePing", probePing}}};

// The other level serves the same names, its own way.
void otherEnter(CollisionScript& self, SceneObject& other) {
  if (other.name() == "probeTip") heard.push_back("other level: enter " + self.object().name());
}
// Both names are tested because a comer may touch several responders at once: "col" also overlaps
// "nailcol1" and "probeSpot" below, and only the pair with "col1" may log.
void otherCol(CollisionScript& self, SceneObject& other) {
  if (other.name() == "col" && self.object().name() == "col1") heard.push_back("other level: col on col1");
}
// No stay list is given, so a tip resting in the spot logs its entry and nothing more.
const CollisionScript::Branches others{typeid(OtherLevel), {otherEnter, otherCol}};

struct CollisionScriptTest : ::testing::Test {
  Engine engine;
  World& w = engine.world();
  explicit CollisionScriptTest(bool otherLevel = false) {
    heard.clear();
    if (otherLevel) w.create("level").add<OtherLevel>();
    else w.create("level").add<ProbeLevel>();
    SceneObject& spot = w.create("probeSpot");
    spot.add<BoxCollider>().isTrigger = true;
    spot.add<RigidBody>();
    spot.add<CollisionScript>();
  }
  // A comer has a collider but no RigidBody; the spot carries the body of the pair.
  SceneObject& comer(const char* name, float x) {
    SceneObject& o = w.create(name);
    o.setPosition({x, 0, 0});
    o.add<BoxCollider>();
    return o;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.step(0.02f);
  }
};

}  // namespace

TEST_F(CollisionScriptTest, EveryRegisteredBranchHearsEnterAndStayAndActsOnItsOwnNames) {
  // This one overlaps the spot from the start, while the tip at x = 5 is out of reach, so the
  // empty log shows the name tests at work.
  comer("someoneElse", 0);
  SceneObject& tip = comer("probeTip", 5);
  steps(2);
  EXPECT_TRUE(heard.empty());
  tip.setPosition({0.5f, 0, 0});
  steps(3);
  // Stays may repeat with each further step, so only the first two entries are fixed; the
  // assertion also guards the indexing below.
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[0], "enter probeSpot");
  EXPECT_EQ(heard[1], "stay probeSpot");
}

TEST_F(CollisionScriptTest, ABranchThatRemovesTheResponderLeavesTheLaterBranchesSilent) {
  comer("probeRemover", 0);
  steps(3);
  EXPECT_EQ(heard, std::vector<std::string>{"removing"});
  EXPECT_EQ(w.tryFind("probeSpot")->tryGet<CollisionScript>(), nullptr);
}

TEST_F(CollisionScriptTest, MethodsOfTheBranchesAnswerByNameAndAsTimedCalls) {
  SceneObject& spot = *w.tryFind("probeSpot");
  EXPECT_TRUE(w.send(spot, "probePing", 7));
  invoke(spot.get<CollisionScript>(), "probePing", 0.05f);
  // Four steps of 0.02 s make 0.08 s, past the 0.05 s delay. The timed call was given no argument
  // and the method hears 0.
  steps(4);
  EXPECT_EQ(heard, (std::vector<std::string>{"ping probeSpot 7", "ping probeSpot 0"}));
  EXPECT_FALSE(w.send(spot, "noSuchMethod"));
}

namespace {
struct InTheOtherLevel : CollisionScriptTest {
  InTheOtherLevel() : CollisionScriptTest(true) {}
  SceneObject& spot(const char* name) {
    SceneObject& o = w.create(name);
    o.add<BoxCollider>().isTrigger = true;
    o.add<RigidBody>();
    o.add<CollisionScript>();
    return o;
  }
};
}  // namespace

TEST_F(InTheOtherLevel, OnlyTheBranchesOfTheScenesOwnControllerAnswer) {
  SceneObject& tip = comer("probeTip", 5);
  steps(1);
  tip.setPosition({0.5f, 0, 0});
  steps(2);
  EXPECT_EQ(heard, std::vector<std::string>{"other level: enter probeSpot"})
      << "not the probe level's branches";
  EXPECT_FALSE(w.send(*w.tryFind("probeSpot"), "probePing")) << "nor its methods";
}

// The fifth land level reuses "col1" and "col2"; the first land level's branches answer to the
// drill bit "col" on "col1", a nail "nail1" there and the hammer on "nailcol1". In a strict world
// any of them would fail at once on the objects this scene lacks ("drill", "s1", ...).
TEST_F(InTheOtherLevel, TheFirstLandLevelsBranchesNeverRunInAnotherLevelsScene) {
  w.setStrict(true);
  GameManager::Instance().holeCol = 1;
  GameManager::Instance().nailCount = 1;
  // Both spots and all three comers share x = 0 with the fixture's "probeSpot", so every pair that
  // could wake a foreign branch is in contact.
  spot("col1");
  spot("nailcol1");
  comer("col", 0);
  comer("nail1", 0);
  comer("hammerPick", 0);
  EXPECT_NO_THROW(steps(3));
  EXPECT_EQ(heard, std::vector<std::string>{"other level: col on col1"});
  EXPECT_NE(w.tryFind("nail1")->tryGet<BoxCollider>(), nullptr) << "nailInHole would have taken its collider";
}
