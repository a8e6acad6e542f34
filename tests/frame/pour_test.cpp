// Oil pouring: the stream and its sound go on and off together, and a timed pour ends on the
// level's own call.

#include "frame/pour.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/render/particles.h"
#include "tests/frame/clips.h"
#include "tests/frame/kit_stage.h"

using namespace derrick;
using derrick::testing::KitStage;

namespace {

// The pour is given only the name "shwnext", so the method table below must list it. The callback
// ends the pour itself, and full counts how often it came.
struct FillLevel : Component {
  int full = 0;
  void shwnext() {
    ++full;
    stopPouring(world());
  }
  const MethodTable& methods() const override {
    static const MethodTable t{method<&FillLevel::shwnext>("shwnext")};
    return t;
  }
};

struct PourStage : KitStage {
  derrick::testing::ClipFolder clips{world, {{"water", 0.5f}}};
  FillLevel& level = world.create("level").add<FillLevel>();
  PourStage() {
    world.create("oil").add<ParticleEmitter>().settings.rate = 20;  // a stream
    AudioSource& water = world.create("water").add<AudioSource>();
    water.clip = "water";
    // The clip lasts 0.5 s, so a sound still on after the first test's two seconds shows that it
    // loops.
    water.loop = true;
  }
  bool pouring() { return get("oil").get<ParticleEmitter>().isPlaying(); }
  bool sounding() { return get("water").get<AudioSource>().isPlaying(); }
};

}  // namespace

TEST(Pour, TheStreamAndItsSoundStartAndStopTogether) {
  PourStage s;
  startPouring(s.world);
  EXPECT_TRUE(s.pouring());
  EXPECT_TRUE(s.sounding());
  s.run(2);
  EXPECT_TRUE(s.sounding()) << "the pouring sound loops";
  stopPouring(s.world);
  EXPECT_FALSE(s.pouring());
  EXPECT_FALSE(s.sounding());
}

TEST(Pour, ATimedPourEndsOnTheLevelsCallAfterItsSecondsOfGameTime) {
  for (float rate : {1.0f, 0.5f}) {
    SCOPED_TRACE(rate);
    PourStage s;
    s.world.clock().rate = rate;
    pourFor(s.level, 4, "shwnext");
    s.frame();
    // Time is counted from the world's clock and not from frames, so the same limits hold at rate
    // 1 and at rate 0.5.
    const double poured = s.world.clock().time;
    while (s.world.clock().time < poured + 3.9) s.frame();
    EXPECT_TRUE(s.pouring());
    EXPECT_EQ(s.level.full, 0);
    while (s.world.clock().time < poured + 4.0) s.frame();
    // The loop leaves as soon as the clock reads 4.0 s; one more frame leaves room for the call to
    // arrive before it is checked.
    s.frame();
    EXPECT_EQ(s.level.full, 1);
    EXPECT_FALSE(s.pouring());
    EXPECT_FALSE(s.sounding());
  }
}
