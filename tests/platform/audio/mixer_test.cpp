#include "platform/audio/mixer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_file.h"
#include "platform/audio/mixer_voices.h"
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
  EXPECT_NEAR(clip.samples[clip.samples.size() / 2] / 32768.0f, 0.5f, 0.01f) << "16-bit samples";
  EXPECT_FALSE(clip.streamed()) << "short clips are decoded whole";
  EXPECT_FALSE(loadClip(folder.path() / "absent.wav", Mixer::kRate, clip, why));
  EXPECT_FALSE(why.empty());
}

// The music is streamed: its file is held, and the voice decodes it as it plays, sample for sample
// what decoding it whole gives, through its loop's seam and from a late start.
TEST(Mixer, ALongOggClipIsStreamedAndSoundsAsTheWholeDecodedClipWould) {
  const std::filesystem::path music = std::filesystem::path(DERRICK_BUILD_DIR) / "sounds" / "BgSound.ogg";
  ClipSamples streamed, whole;
  std::string why;
  ASSERT_TRUE(loadClip(music, Mixer::kRate, streamed, why)) << why;
  ASSERT_TRUE(streamed.streamed());
  EXPECT_TRUE(streamed.samples.empty());
  EXPECT_LT(streamed.encoded.size(), streamed.frames() / 4) << "its file, not its samples";
  ASSERT_TRUE(decodeClip(music, Mixer::kRate, whole.samples, why)) << why;
  ASSERT_EQ(streamed.frames(), whole.samples.size());

  const std::size_t n = whole.samples.size(), before = 300;
  MixerVoices a, b;
  a.follow(std::vector<VoiceRequest>{{1, &streamed, 1.0f, true, n - before}});
  b.follow(std::vector<VoiceRequest>{{1, &whole, 1.0f, true, n - before}});
  std::vector<float> x(4096), y(4096);
  int differ = 0;
  for (int block = 0; block < 8; ++block) {  // across the seam and on
    a.mix(x.data(), x.size(), 1);
    b.mix(y.data(), y.size(), 1);
    for (std::size_t i = 0; i < x.size(); ++i) differ += std::abs(x[i] - y[i]) > 1.5f / 32768.0f;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_TRUE(a.sounding(1));
}
