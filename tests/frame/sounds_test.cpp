/*
 * Checks sounds played and stopped by the name of their object, and the music keeper that outlives
 * scene loads. The sounds are driven through free functions, which restart a sound, and through
 * the controller, which leaves a playing one alone. A trace sink counts the starts by object name,
 * so a restart shows both in that count and in the playhead. The music fixture adds a scene
 * builder to the same world, because its subject is what a load does to an object already there.
 */
#include "frame/sounds.h"

#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "tests/frame/clips.h"
#include "tests/scene_play.h"

using namespace derrick;
using derrick::testing::run;
using derrick::testing::step;

namespace {

// A power of two, so the steps add up without rounding: half a second is exactly 32 of them.
constexpr float kDt = 1.0f / 64;

// Counts the sounds started, by the name of their object.
struct SoundLog : TraceSink {
  std::map<std::string, int> started;
  void write(std::uint64_t, double, std::string_view ev, const nlohmann::json& fields) override {
    if (ev == "sound") ++started[fields["name"].get<std::string>()];
  }
};

struct SoundTest : ::testing::Test {
  World w;
  // The cheer is short enough to end within a test, while the music outlasts the few loads it has
  // to survive.
  derrick::testing::ClipFolder clips{w, {{"cheer", 1.0f}, {"music", 30.0f}}};
  SoundLog sounds;
  SoundTest() {
    w.setStrict(true);
    w.setTraceSink(&sounds);
  }
  // Adds a source without starting it. The object's name is what the play and stop calls look up,
  // and the clip is a separate name.
  AudioSource& sound(const std::string& name, const char* clip = "cheer") {
    AudioSource& a = w.create(name).add<AudioSource>();
    a.clip = clip;
    return a;
  }
};

}  // namespace

TEST_F(SoundTest, ARandomFamilyDrawPlaysEachOfTheEightMembersAndNoOther) {
  // A draw of 0 or 9 would look for a sound the scene does not hold: a fault in strict mode.
  for (int n = 1; n <= 8; ++n) sound("voice" + std::to_string(n));
  for (int i = 0; i < 4000; ++i) playRandom(w, "voice");
  ASSERT_EQ(sounds.started.size(), 8u);
  for (const auto& [name, count] : sounds.started) {
    // An even draw gives 4000 / 8 = 500 plays with a standard deviation of about 21, so limits 100
    // away leave chance almost no room to fail the test.
    EXPECT_GT(count, 400) << name;  // 500 each on average
    EXPECT_LT(count, 600) << name;
  }
}

TEST_F(SoundTest, ADirectPlayRestartsASoundAndStopSilencesIt) {
  AudioSource& cheer = sound("voice3");
  playSound(w, "voice3");
  // Moves the playhead off zero, so that the zero read after the second play can only come from a
  // restart.
  run(w, 0.5, kDt);
  playSound(w, "voice3");
  EXPECT_EQ(cheer.playhead(), 0.0);
  EXPECT_TRUE(cheer.isPlaying());
  stopSound(w, "voice3");
  EXPECT_FALSE(cheer.isPlaying());
}

TEST_F(SoundTest, SoundPlayingLeavesAPlayingSoundAloneAndStartsASilentOne) {
  SoundController& controller = SoundController::Inst(w);
  EXPECT_EQ(&SoundController::Inst(w), &controller);
  AudioSource& cheer = sound("cheer");
  controller.SoundPlaying("cheer");
  EXPECT_TRUE(cheer.isPlaying());
  run(w, 0.5, kDt);
  controller.SoundPlaying("cheer");
  EXPECT_NEAR(cheer.playhead(), 0.5, 1e-6) << "not restarted";
  EXPECT_EQ(sounds.started["cheer"], 1);

  // With the earlier half second this makes 1.25 s, past the end of the one-second clip, which
  // does not loop.
  run(w, 0.75, kDt);  // the clip has ended
  controller.SoundPlaying("cheer");
  EXPECT_EQ(cheer.playhead(), 0.0);
  EXPECT_EQ(sounds.started["cheer"], 2);
}

TEST_F(SoundTest, SoundStopStopsAPlayingSoundAndLeavesASilentOneAlone) {
  AudioSource& cheer = sound("cheer");
  SoundController::Inst(w).SoundStop("cheer");
  EXPECT_FALSE(cheer.isPlaying());
  EXPECT_TRUE(sounds.started.empty());
  cheer.play();
  SoundController::Inst(w).SoundStop("cheer");
  EXPECT_FALSE(cheer.isPlaying());
}

namespace {

// Scene 0 holds the background music; scene 1 does not.
struct MusicTest : SoundTest {
  MusicTest() {
    w.setSceneBuilder([](World& world, int index) {
      world.create(index == 0 ? "menu" : "level");
      // Only a load of scene 0 brings a new music object; in scene 1 the one found must be the
      // survivor.
      if (index != 0) return;
      SceneObject& music = world.create("BgSound");
      AudioSource& source = music.add<AudioSource>();
      source.clip = "music";
      source.loop = true;
      music.add<BgSoundController>();
    });
  }
  int musicObjects() {
    int n = 0;
    w.forEachObject([&](SceneObject& o) { n += o.name() == "BgSound"; });
    return n;
  }
};

}  // namespace

TEST_F(MusicTest, TheFirstMusicSurvivesEverySceneLoadAndTheOneAReloadBringsGoesAtOnce) {
  w.loadSceneNow(0);
  SceneObject* first = w.tryFind("BgSound");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(BgSoundController::Instance(), first->tryGet<BgSoundController>());
  // This reference is used after every load below, which is valid only because the object itself
  // survives them.
  AudioSource& music = first->get<AudioSource>();
  music.play();
  run(w, 1, kDt);

  // Loads of scene 1 test that the music is kept, and loads of scene 0 that the second music
  // object is turned away.
  for (int scene : {1, 0, 1, 0}) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    w.loadSceneNow(scene);
    step(w, kDt);
    EXPECT_EQ(musicObjects(), 1);
    EXPECT_EQ(w.tryFind("BgSound"), first);
    EXPECT_EQ(BgSoundController::Instance(), first->tryGet<BgSoundController>());
    EXPECT_TRUE(music.isPlaying());
  }
  // One second before the loads and one step after each of the four: 1 + 4/64 = 1.0625 s.
  EXPECT_NEAR(music.playhead(), 1 + 4 * kDt, 1e-6) << "never restarted";
  // Starts are counted by name, so a newcomer that played before it went would raise this count
  // too.
  EXPECT_EQ(sounds.started["BgSound"], 1);
}

TEST(BgSoundController, TheKeeperInChargeIsForgottenWithItsObject) {
  {
    // The instance is shared by all worlds, so it must be cleared when this one ends or it would
    // point at a dead component.
    World w;
    w.create("BgSound").add<BgSoundController>();
    EXPECT_NE(BgSoundController::Instance(), nullptr);
  }
  EXPECT_EQ(BgSoundController::Instance(), nullptr);

  // A keeper whose object is being destroyed no longer turns a newcomer away.
  World w;
  SceneObject& old = w.create("BgSound");
  old.add<BgSoundController>();
  // No step runs between this and the newcomer's arrival, so the handover cannot wait for the next
  // frame.
  old.destroy();
  SceneObject& next = w.create("BgSound");
  BgSoundController& keeper = next.add<BgSoundController>();
  EXPECT_FALSE(next.destroyed());
  EXPECT_EQ(BgSoundController::Instance(), &keeper);
}
