#include "platform/audio/mixer.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "tests/platform/audio/wav_file.h"

using namespace derrick;
using derrick::test::TempFolder;
using derrick::test::writeClip;

namespace {

// Chooses SDL's audio driver for one test, and puts the old choice back.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (old_) setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
  }
  AudioDriver(const AudioDriver&) = delete;
  AudioDriver& operator=(const AudioDriver&) = delete;

 private:
  std::optional<std::string> old_;
};

// Sets one more variable of the environment for one test, and puts the old value back.
class Environment {
 public:
  Environment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~Environment() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

// ALSA, asked for a card that no machine has, writes its own lines to stderr before SDL gives up;
// a child's parent sees only the game's one line.
TEST(Mixer, WithoutADeviceTheSoundLibrariesNoiseIsKeptBackForOneLineOfOurOwn) {
  AudioDriver driver("alsa");
  Environment device("AUDIODEV", "hw:99");
  Mixer mixer;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mixer.open());
  std::fputs("after\n", stderr);  // stderr itself is back
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_EQ(said.rfind("audio: no sound device (", 0), 0u) << said;
  EXPECT_NE(said.find("the game plays without sound\nafter\n"), std::string::npos) << said;
}

TEST(Mixer, WithoutADeviceSaysSoOnceAndStaysSilent) {
  AudioDriver driver("no-such-driver");
  World world;
  Mixer mixer;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mixer.open());
  EXPECT_FALSE(mixer.open());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("audio: no sound device"), std::string::npos) << said;
  EXPECT_FALSE(mixer.isOpen());
  mixer.sync(world);
  EXPECT_EQ(mixer.soundingVoices(), 0u);
  mixer.close();
}

TEST(Mixer, SoundsWhatTheSourcesSayOnARunningDevice) {
  AudioDriver driver("dummy");  // SDL's device without hardware: its callback runs all the same
  TempFolder folder("derrick-mixer");
  writeClip(folder.path() / "hum.wav", 0.5);
  World world;
  world.system<AudioClips>().setFolder(folder.path());
  auto& hum = world.create("hum").add<AudioSource>();
  hum.clip = "hum";
  auto& missing = world.create("missing").add<AudioSource>();
  missing.clip = "no-such-clip";

  Mixer mixer;
  ASSERT_TRUE(mixer.open());
  mixer.sync(world);
  EXPECT_EQ(mixer.soundingVoices(), 0u);
  hum.play();
  testing::internal::CaptureStderr();
  missing.play();
  mixer.sync(world);
  (void)testing::internal::GetCapturedStderr();
  EXPECT_EQ(mixer.soundingVoices(), 1u) << "the missing clip sounds nothing";
  SDL_Delay(30);  // let the callback mix a few buffers
  hum.stop();
  mixer.sync(world);
  EXPECT_EQ(mixer.soundingVoices(), 0u);
  hum.play();
  mixer.sync(world);
  EXPECT_EQ(mixer.soundingVoices(), 1u);
  hum.object().destroy();
  mixer.sync(world);
  EXPECT_EQ(mixer.soundingVoices(), 0u) << "a destroyed source's voice stops";
  mixer.close();
  EXPECT_FALSE(mixer.isOpen());
}

TEST(Mixer, LoadsAClipOfAnyRateAndChannelsAsMonoAtTheDeviceRate) {
  TempFolder folder("derrick-mixer-load");
  writeClip(folder.path() / "stereo.wav", 0.5, 22050, 16384, 2);
  ClipSamples clip;
  std::string why;
  ASSERT_TRUE(loadClip(folder.path() / "stereo.wav", Mixer::kRate, clip, why)) << why;
  EXPECT_NEAR(static_cast<double>(clip.samples.size()), Mixer::kRate * 0.5, 64);
  EXPECT_NEAR(clip.samples[clip.samples.size() / 2], 0.5f, 0.01f);
  EXPECT_FALSE(loadClip(folder.path() / "absent.wav", Mixer::kRate, clip, why));
  EXPECT_FALSE(why.empty());
}
