#include "levels/collision_script.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/engine.h"
#include "platform/physics/physics.h"
#include "platform/time/time.h"

using namespace derrick;

namespace {

// What the probe branches heard; they answer only to names starting with "probe".
std::vector<std::string> heard;

void probeEnter(CollisionScript& self, SceneObject& other) {
  if (other.name() == "probeTip") heard.push_back("enter " + self.object().name());
  if (other.name() == "probeRemover") {
    heard.push_back("removing");
    self.object().remove(self);
  }
}
void probeAfter(CollisionScript&, SceneObject& other) {
  if (other.name() == "probeRemover") heard.push_back("after the removal");
}
void probeStay(CollisionScript& self, SceneObject& other) {
  if (other.name() == "probeTip") heard.push_back("stay " + self.object().name());
}
void probePing(Component& self, int argument) {
  heard.push_back("ping " + self.object().name() + " " + std::to_string(argument));
}

const CollisionScript::Branches probes{
    {probeEnter, probeAfter}, {probeStay}, {Method{"probePing", probePing}}};

struct CollisionScriptTest : ::testing::Test {
  Engine engine;
  World& w = engine.world();
  CollisionScriptTest() {
    heard.clear();
    SceneObject& spot = w.create("probeSpot");
    spot.add<BoxCollider>().isTrigger = true;
    spot.add<RigidBody>();
    spot.add<CollisionScript>();
  }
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
  comer("someoneElse", 0);
  SceneObject& tip = comer("probeTip", 5);
  steps(2);
  EXPECT_TRUE(heard.empty());
  tip.setPosition({0.5f, 0, 0});
  steps(3);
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
  steps(4);
  EXPECT_EQ(heard, (std::vector<std::string>{"ping probeSpot 7", "ping probeSpot 0"}));
  EXPECT_FALSE(w.send(spot, "noSuchMethod"));
}
