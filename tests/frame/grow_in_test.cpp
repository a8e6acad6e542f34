// "next" growing in with the end-of-task burst and sound.

#include "frame/grow_in.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/render/particles.h"
#include "tests/frame/clips.h"
#include "tests/frame/kit_stage.h"

using namespace derrick;
using derrick::testing::KitStage;

namespace {

// The completion is passed as a name, so the method has to be listed in the table for the call to
// find it; the count shows that it came exactly once.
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
    // x and y start at 0 and z at 1, so at the scales below 1 a growth that also wrote z would be
    // noticed.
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
    // A fresh stage per scale, so that no grown object, playing sound or earlier completion
    // carries over.
    EndStage s;
    growNext(s.level, scale, "grownIn");
    EXPECT_TRUE(s.get("endtask").get<AudioSource>().isPlaying());
    EXPECT_TRUE(s.get("endtask").get<ParticleEmitter>().isPlaying());
    s.run(0.35);
    EXPECT_GT(s.get("next").localScale().x, 0.5f * scale) << "elastic: well on its way halfway";
    s.run(0.4);
    // 0.75 s have passed by now, and the elastic overshoot has settled on the level's scale.
    EXPECT_NEAR(s.get("next").localScale().x, scale, 1e-4f);
    EXPECT_NEAR(s.get("next").localScale().y, scale, 1e-4f);
    EXPECT_EQ(s.get("next").localScale().z, 1) << "z is left as it is";
    EXPECT_EQ(s.level.grown, 1) << "the completion comes back to the level";
  }
}

// The burst object stands on this stage too, so its silence is a real result. No completion is
// named, so the level hears nothing.
TEST(GrowNext, AGrowInAloneMakesNoBurst) {
  EndStage s;
  growIn(s.level, "txt", 1);
  s.run(0.75);
  EXPECT_NEAR(s.get("txt").localScale().x, 1, 1e-4f);
  EXPECT_FALSE(s.get("endtask").get<AudioSource>().isPlaying());
  EXPECT_FALSE(s.get("endtask").get<ParticleEmitter>().isPlaying());
  EXPECT_EQ(s.level.grown, 0);
}
