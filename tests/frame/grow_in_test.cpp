// "next" growing in with the end-of-task burst and sound.

#include "frame/grow_in.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/render/particles.h"
#include "tests/frame/clips.h"
#include "tests/frame/kit_stage.h"

using namespace derrick;
using derrick::testing::KitStage;

namespace {

struct EndLevel : Component {
  int grown = 0;
  void grownIn() { ++grown; }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&EndLevel::grownIn>("grownIn")};
    return t;
  }
};

struct EndStage : KitStage {
  derrick::testing::ClipFolder clips{world, {{"endtask", 0.5f}}};
  EndLevel& level = world.create("level").add<EndLevel>();
  EndStage() {
    sprite("next").setLocalScale({0, 0, 1});
    sprite("txt").setLocalScale({0.1f, 0.1f, 1});
    SceneObject& endtask = world.create("endtask");
    endtask.add<ParticleEmitter>();
    endtask.add<AudioSource>().clip = "endtask";
  }
};

}  // namespace

TEST(GrowNext, NextGrowsToTheLevelsScaleWhileTheEndTaskBurstAndSoundPlay) {
  for (float scale : {0.5f, 0.8f, 1.0f}) {
    EndStage s;
    growNext(s.level, scale, "grownIn");
    EXPECT_TRUE(s.get("endtask").get<AudioSource>().isPlaying());
    EXPECT_TRUE(s.get("endtask").get<ParticleEmitter>().isPlaying());
    s.run(0.35);
    EXPECT_GT(s.get("next").localScale().x, 0.5f * scale) << "elastic: well on its way halfway";
    s.run(0.4);
    EXPECT_NEAR(s.get("next").localScale().x, scale, 1e-4f);
    EXPECT_NEAR(s.get("next").localScale().y, scale, 1e-4f);
    EXPECT_EQ(s.get("next").localScale().z, 1) << "z is left as it is";
    EXPECT_EQ(s.level.grown, 1) << "the completion comes back to the level";
  }
}

TEST(GrowNext, TheBurstComesOutWhereTheChildActedOrWhereTheLevelSays) {
  // Some particle of the burst at (x, y); the bursts before it stay where they came out.
  auto burstAt = [](EndStage& s, float x, float y) {
    for (const Particle& p : s.get("endtask").get<ParticleEmitter>().particles())
      if (std::abs(p.position.x - x) < 1e-3f && std::abs(p.position.y - y) < 1e-3f) return true;
    return false;
  };
  {
    EndStage s;
    s.get("endtask").setPosition({0, 2.5f, 0});
    s.get("endtask").get<ParticleEmitter>().settings.speed = {0, 0};
    s.get("endtask").get<ParticleEmitter>().settings.shape = EmitShape::Point;
    s.frame();
    growNext(s.level, 1);
    EXPECT_TRUE(burstAt(s, 0, 2.5f)) << "no touch yet: where endtask stands";
    s.world.system<Input>().actedAt({-2, -1, 0});
    growNext(s.level, 1);
    EXPECT_TRUE(burstAt(s, -2, -1)) << "where the child last acted";
    growNext(s.level, 1, "", Vec3{3, 0, 0});
    EXPECT_TRUE(burstAt(s, 3, 0)) << "where the level says: the vehicle steered home";
    EXPECT_EQ(s.get("endtask").position(), (Vec3{0, 2.5f, 0}));
  }
}

TEST(GrowNext, AGrowInAloneMakesNoBurst) {
  EndStage s;
  growIn(s.level, "txt", 1);
  s.run(0.75);
  EXPECT_NEAR(s.get("txt").localScale().x, 1, 1e-4f);
  EXPECT_FALSE(s.get("endtask").get<AudioSource>().isPlaying());
  EXPECT_FALSE(s.get("endtask").get<ParticleEmitter>().isPlaying());
  EXPECT_EQ(s.level.grown, 0);
}
