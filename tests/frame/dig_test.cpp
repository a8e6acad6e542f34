// The armed dig contact on a small dig: the rod lowers the crusher into a dig spot while the down
// arrow is held; each press lets the first stay inside the spot grow the hole and lower the camera.

#include "frame/dig.h"

#include <gtest/gtest.h>

#include "frame/hold.h"
#include "platform/audio/audio_source.h"
#include "platform/render/animator.h"
#include "platform/render/particles.h"
#include "tests/frame/clips.h"
#include "tests/frame/kit_stage.h"

using namespace derrick;
using derrick::testing::KitStage;

namespace {

struct Digger : Component {
  static bool holeCheck;
  void DownBtn() {
    holeCheck = true;
    holdMove(*this, "extension rod", {.y = -3, .islocal = true, .time = 5, .easetype = Ease::linear});
  }
  void DownUp() {
    letGo(world(), {"extension rod", "hole", "Main Camera"});
    holeCheck = false;
  }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&Digger::DownBtn>("DownBtn"), method<&Digger::DownUp>("DownUp")};
    return t;
  }
};
bool Digger::holeCheck = false;

struct DigSpot : Component {
  int stays = 0, strokes = 0;
  void triggerStay(SceneObject& other) override {
    if (!isCrusher(other)) return;
    ++stays;
    strokes +=
        digStay(world(), Digger::holeCheck,
                {.hole = "hole",
                 .growth = {.y = 1, .time = 4, .easetype = Ease::linear},
                 .camera = TweenRequest{.y = -1.25f, .islocal = true, .time = 4, .easetype = Ease::linear},
                 .effect = "drills2",
                 .sound = "drilling1"});
  }
};

struct DigStage : KitStage {
  derrick::testing::ClipFolder clips{world, {{"drilling1", 5}}};
  Digger& level = world.create("level").add<Digger>();
  DigSpot* spot = nullptr;
  DigStage() {
    Digger::holeCheck = false;
    button("DownBtn", 3, -2, level, "DownBtn", "DownUp");
    SceneObject& rod = world.create("extension rod");
    rod.setPosition({-2, 2, 0});
    SceneObject& crusher = world.create("crusher", &rod);
    crusher.add<Animator>().setEnabled(false);
    SceneObject& tip = world.create("crusheCol", &crusher);
    tip.add<BoxCollider>().size = {0.2f, 0.2f};
    tip.add<RigidBody>();
    SceneObject& col = world.create("col");
    col.setPosition({-2, -1.5f, 0});  // the rod goes down 1 a second: the tip is in from 2.9 s held
    col.add<BoxCollider>().isTrigger = true;
    spot = &col.add<DigSpot>();
    sprite("hole").setLocalScale({1, 0, 1});
    world.create("drills2").add<ParticleEmitter>().settings.rate = 10;  // flying earth until stopped
    world.create("drilling1").add<AudioSource>().clip = "drilling1";
  }
  float hole() { return get("hole").localScale().y; }
  bool crusherTurns() { return get("crusher").get<Animator>().enabled(); }
};

}  // namespace

TEST(DigContact, HoldingBeforeTheCrusherIsInTheSpotOnlyLowersTheRod) {
  DigStage s;
  s.press("DownBtn");
  s.run(2);
  s.lift();
  EXPECT_EQ(s.spot->stays, 0);
  EXPECT_EQ(s.hole(), 0);
  EXPECT_FALSE(s.crusherTurns());
  EXPECT_NEAR(s.get("extension rod").localPosition().y, 0, 0.02f);
}

TEST(DigContact, EachPressDigsOnceFromTheFirstStayAndAReleasePausesHoleAndCamera) {
  DigStage s;
  s.press("DownBtn");
  s.run(3.5);  // inside the spot since 2.9 s
  EXPECT_GT(s.spot->stays, 10) << "the contact stays on every physics step";
  EXPECT_EQ(s.spot->strokes, 1) << "one stroke a press";
  EXPECT_FALSE(Digger::holeCheck);
  EXPECT_TRUE(s.crusherTurns());
  EXPECT_TRUE(s.get("drills2").get<ParticleEmitter>().isPlaying());
  EXPECT_TRUE(s.get("drilling1").get<AudioSource>().isPlaying());
  EXPECT_GT(s.hole(), 0.1f);
  s.lift();
  const float held = s.hole();
  const float camera = s.get("Main Camera").localPosition().y;
  EXPECT_LT(camera, 0);
  s.run(1);
  EXPECT_EQ(s.hole(), held) << "released: the hole halts";
  EXPECT_EQ(s.get("Main Camera").localPosition().y, camera) << "and so does the camera";

  // The next press re-arms: the first stay resumes both from where they stood, and the time held
  // adds up (4 s of growth in all, however often the arrow is let go).
  s.press("DownBtn");
  s.run(0.1);
  EXPECT_EQ(s.spot->strokes, 2);
  EXPECT_GT(s.hole(), held);
  s.run(4);
  EXPECT_EQ(s.hole(), 1);
  EXPECT_NEAR(s.get("Main Camera").localPosition().y, -1.25f, 1e-4f);
  EXPECT_EQ(s.spot->strokes, 2);
}

TEST(DigContact, AStayWhileDisarmedOnlyTurnsTheCrusher) {
  DigStage s;
  s.frame();
  bool armed = false;
  EXPECT_FALSE(digStay(s.world, armed, {.hole = "hole", .growth = {.y = 1, .time = 4}}));
  EXPECT_TRUE(s.crusherTurns());
  EXPECT_FALSE(isTweening(s.get("hole"), TweenKind::scale));
  armed = true;
  EXPECT_TRUE(digStay(s.world, armed, {.hole = "hole", .growth = {.y = 1, .time = 4}}));
  EXPECT_FALSE(armed);
  EXPECT_FALSE(isTweening(s.get("Main Camera"), TweenKind::move)) << "no camera named: the camera stays";
  EXPECT_FALSE(s.get("drills2").get<ParticleEmitter>().isPlaying());
}
