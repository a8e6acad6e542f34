/*
 * Plays the final scene and follows the convoy through its two drives by the names and times of
 * the calls the scene makes. The first drive ends at shwBtns, with the tyres at rest and the
 * endtask effect and sound started. The second begins at Btns, when both buttons are in place, and
 * ends at stopCars. The last test leaves the scene by each button in the middle of the second
 * drive.
 */
#include "menus/final/s15_final.h"

#include <string>

#include <gtest/gtest.h>

#include "menus/select/sel.h"
#include "platform/audio/audio_source.h"
#include "platform/render/particles.h"
#include "platform/tween/tween.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::ScenePlay;

namespace {

// Not the opposite of allTyresTurning: while only some of the eight tyres turn, this is true and
// the other false. So a stop is checked with this one and a drive with the other.
bool anyTyreTurning(ScenePlay& s) {
  for (int n = 1; n <= 8; ++n)
    if (isTweening(s.world.find("tyre" + std::to_string(n)), TweenKind::rotate)) return true;
  return false;
}
bool allTyresTurning(ScenePlay& s) {
  for (int n = 1; n <= 8; ++n)
    if (!isTweening(s.world.find("tyre" + std::to_string(n)), TweenKind::rotate)) return false;
  return true;
}

}  // namespace

TEST(s15_final, TheConvoyStopsForTheButtonsAndDrivesOnOnlyOnceReplayHasSlidIn) {
  ScenePlay s(SceneIndex::final);
  s.step();
  SceneObject& cars = s.world.find("cars");
  const float startX = cars.localPosition().x;
  EXPECT_TRUE(allTyresTurning(s));
  // Half a turn takes 0.9 s at 200 degrees a second, so about 0.45 s leaves the angle near -90,
  // well before a signed angle would wrap.
  s.run(0.45);
  EXPECT_NEAR(derrick::testing::signedAngle(s.world.find("tyre1").localEulerAngles().z),
              -200 * s.world.clock().time, 0.5)
      << "200 degrees a second, clockwise";

  ASSERT_TRUE(s.runUntilCalled("shwBtns"));
  const double stopAt = s.calledAt("shwBtns");
  EXPECT_NEAR(stopAt, (14.66 - startX) / 2, 0.05) << "the first move runs at 2 units a second";
  EXPECT_NEAR(cars.localPosition().x, 14.66f, 1e-4);
  EXPECT_FALSE(anyTyreTurning(s));
  EXPECT_TRUE(s.world.find("endtask").get<ParticleEmitter>().isPlaying());
  EXPECT_TRUE(s.world.find("endtask").get<AudioSource>().isPlaying());

  // The replay button ends its slide 0.4 s + 0.7 s after the stop; the convoy waits for it.
  s.run(1.1 - 0.05);
  EXPECT_FALSE(s.called("Btns"));
  EXPECT_FALSE(isTweening(cars, TweenKind::move));
  EXPECT_NEAR(cars.localPosition().x, 14.66f, 1e-4);
  s.run(0.1);
  EXPECT_NEAR(s.calledAt("Btns") - stopAt, 1.1, 0.02);
  EXPECT_TRUE(isTweening(cars, TweenKind::move));
  EXPECT_TRUE(allTyresTurning(s));
  EXPECT_NEAR(s.world.find("home").localPosition().x, 8.66f, 1e-4);
  EXPECT_NEAR(s.world.find("home").localPosition().y, 1.27f, 1e-4);
  EXPECT_NEAR(s.world.find("replay").localPosition().y, 0.21f, 1e-4);

  ASSERT_TRUE(s.runUntilCalled("stopCars"));
  EXPECT_NEAR(cars.localPosition().x, 24.62f, 1e-4);
  EXPECT_FALSE(anyTyreTurning(s));
  EXPECT_GT(cars.position().x - 4.2f, 4.8f) << "the convoy has left the screen";
}

TEST(s15_final, HomeAndReplayLeadToTheMenuAndTheChoiceEvenWhileTheConvoyDrivesOn) {
  struct Case {
    const char* button;
    int scene;
  };
  for (Case c : {Case{"home", 0}, Case{"replay", 1}}) {
    SCOPED_TRACE(c.button);
    // Each button needs a stage of its own, because its tap leaves the scene.
    ScenePlay s(SceneIndex::final);
    ASSERT_TRUE(s.runUntilCalled("Btns"));
    s.run(0.5);
    ASSERT_TRUE(isTweening(s.world.find("cars"), TweenKind::move));
    const int level = Sel::checkLevel;
    s.tap(c.button);
    EXPECT_EQ(s.world.sceneIndex(), c.scene);
    EXPECT_EQ(Sel::checkLevel, level) << "the game state goes through unchanged";
  }
}
