// Every sound the game's scenes use was made by the build, in the format the game ships (Ogg
// Vorbis, decoded here as the game decodes it), as long as its recipe made it, and sounds like a
// recipe for small children should after encoding: not silent, not clipped, no click at its
// ends, a loop that flows from its last sample into its first, every effect as loud as every
// other and the music under them all.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include <vorbis/vorbisfile.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/audio/clip_file.h"
#include "tools/loudness.h"

namespace fs = std::filesystem;

namespace {

struct Expected {
  std::string name;
  double minSeconds, maxSeconds;
  bool loops;
};

std::vector<Expected> expectedSounds() {
  std::vector<Expected> list;
  for (int i = 1; i <= 8; ++i) list.push_back({"random" + std::to_string(i), 0.15, 0.65, false});
  for (int i = 1; i <= 8; ++i) list.push_back({"voice" + std::to_string(i), 0.4, 2.0, false});
  for (int i = 1; i <= 3; ++i) list.push_back({"burst" + std::to_string(i), 0.1, 0.8, false});
  const std::vector<Expected> rest = {
      {"downsound", 0.05, 0.4, false},   {"drilling", 1, 3, true},     {"drilling1", 1, 3, true},
      {"drilling2", 1, 3, true},         {"cranesound", 1, 4, true},   {"water", 1, 4, true},
      {"hammersound", 0.05, 0.5, false}, {"nailfix", 0.1, 0.6, false}, {"wrenchsound", 0.2, 1, false},
      {"cementsound", 1, 4, true},       {"steam", 0.5, 2, false},     {"carcrash", 0.3, 1.5, false},
      {"levelfail", 1, 3, false},        {"retro", 0.3, 1.5, false},   {"traffic", 3, 8, true},
      {"shipsound", 2.5, 3.5, true},     {"endtask", 0.8, 3, false},   {"BgSound", 25, 35, true},
      {"tankfull", 0.6, 1.5, false},     {"valveturn", 0.4, 1, false}, {"switchon", 0.3, 0.8, false},
  };
  list.insert(list.end(), rest.begin(), rest.end());
  return list;
}

const std::string kMusic = "BgSound";
const fs::path kSounds = fs::path(DERRICK_BUILD_DIR) / "sounds";
const fs::path kRecipes = fs::path(DERRICK_DATA_DIR) / "assets" / "sounds";

struct Clip {
  int rate = 0, channels = 0;
  long made = -1;  // the samples the recipe made, from the file's "frames=" comment
  std::vector<float> samples;
};

// Decoded by the game's own decoder; the format and the comment read with libvorbisfile.
bool load(const fs::path& file, Clip& clip) {
  OggVorbis_File vf{};
  if (ov_fopen(file.c_str(), &vf) != 0) return false;
  clip.rate = static_cast<int>(ov_info(&vf, -1)->rate);
  clip.channels = ov_info(&vf, -1)->channels;
  const vorbis_comment* vc = ov_comment(&vf, -1);
  for (int i = 0; vc && i < vc->comments; ++i)
    if (std::string c(vc->user_comments[i], static_cast<std::size_t>(vc->comment_lengths[i]));
        c.rfind("frames=", 0) == 0)
      clip.made = std::stol(c.substr(7));
  ov_clear(&vf);
  std::vector<std::int16_t> pcm;
  std::string why;
  if (!derrick::decodeClip(file, clip.rate, pcm, why)) return false;
  for (std::int16_t v : pcm) clip.samples.push_back(static_cast<float>(v) / 32768.0f);
  return true;
}

}  // namespace

TEST(Sounds, EverySoundOfTheGameIsShippedAsMono44kHzOggVorbisAsLongAsItsRecipeMadeIt) {
  for (const Expected& e : expectedSounds()) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(fs::exists(kRecipes / (e.name + ".sound"))) << "no recipe";
    Clip clip;
    ASSERT_TRUE(load(kSounds / (e.name + ".ogg"), clip));
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.rate, 44100);
    EXPECT_EQ(static_cast<long>(clip.samples.size()), clip.made)
        << "the encoder kept every sample, and no more";
    std::string why;
    EXPECT_NEAR(derrick::clipLength(kSounds / (e.name + ".ogg"), why), clip.made / 44100.0, 1e-4)
        << "the length the game counts a play by";
    const double seconds = static_cast<double>(clip.samples.size()) / 44100.0;
    EXPECT_GE(seconds, e.minSeconds);
    EXPECT_LE(seconds, e.maxSeconds);
  }
}

TEST(Sounds, EverySoundIsNeitherSilentNorClippedAndStartsAndEndsWithoutAClick) {
  for (const Expected& e : expectedSounds()) {
    SCOPED_TRACE(e.name);
    Clip clip;
    ASSERT_TRUE(load(kSounds / (e.name + ".ogg"), clip));
    ASSERT_FALSE(clip.samples.empty());
    float peak = 0, mean = 0, largestStep = 0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
      peak = std::max(peak, std::abs(clip.samples[i]));
      mean += clip.samples[i];
      if (i > 0) largestStep = std::max(largestStep, std::abs(clip.samples[i] - clip.samples[i - 1]));
    }
    mean /= static_cast<float>(clip.samples.size());
    // Made at -3 dBFS peak (a few softer): well away from full scale, well above silence.
    EXPECT_LT(peak, 0.75f);
    EXPECT_GT(peak, 0.25f);
    EXPECT_LT(std::abs(mean), 0.02f) << "a DC offset thumps when the sound starts and stops";
    const float first = clip.samples.front(), last = clip.samples.back();
    if (e.loops) {
      EXPECT_LE(std::abs(last - first), largestStep) << "the loop's seam jumps more than any step inside";
    } else {
      EXPECT_LT(std::abs(first), 0.01f) << "no fade-in";
      EXPECT_LT(std::abs(last), 0.01f) << "no fade-out";
    }
  }
}

TEST(Sounds, EveryRecipeWasMade) {
  std::size_t recipes = 0;
  for (const auto& entry : fs::directory_iterator(kRecipes)) {
    if (entry.path().extension() != ".sound") continue;
    ++recipes;
    const fs::path ogg = kSounds / (entry.path().stem().string() + ".ogg");
    EXPECT_TRUE(fs::exists(ogg)) << ogg;
    EXPECT_GT(fs::exists(ogg) ? fs::file_size(ogg) : 0, 44u) << ogg;
  }
  EXPECT_GE(recipes, expectedSounds().size());
}

namespace {

std::vector<float> sine(double hz, double amplitude, double seconds, double rate = 44100) {
  std::vector<float> out(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
  return out;
}

}  // namespace

// The measure itself, against what BS.1770 fixes and against the ear's sum over 0.2 s.
TEST(Sounds, TheLoudnessMeasureReadsKnownTonesAsTheStandardSays) {
  using namespace derrick::loudness;
  struct Case {
    const char* what;
    std::vector<float> samples;
    double rate, reads;
  };
  // From the filters' published response: +0.69 dB at 1 kHz (which the -0.691 takes back), the
  // head's shelf near +4 at 10 kHz, the low cut's second-order fall below 38 Hz.
  const Case cases[] = {
      {"a full-scale 997 Hz sine", sine(997, 1, 2), 44100, -3.01},
      {"the same at 48 kHz", sine(997, 1, 2, 48000), 48000, -3.01},
      {"20 dB down", sine(997, 0.1, 2), 44100, -23.01},
      {"a 10 kHz sine, 20 dB down", sine(10000, 0.1, 2), 44100, -19.7},
      {"a 20 Hz sine, 20 dB down", sine(20, 0.1, 2, 48000), 48000, -36.97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(ofEffect(c.samples, c.rate), c.reads, 0.1) << "as an effect";
    EXPECT_NEAR(ofMusic(c.samples, c.rate), c.reads, 0.1) << "as music";
  }

  // A sound shorter than 0.2 s is heard by its energy: half as long reads 3 dB softer.
  EXPECT_NEAR(ofEffect(sine(997, 0.5, 0.1), 44100) - ofEffect(sine(997, 0.5, 0.2), 44100), -3.01, 0.1);
  EXPECT_NEAR(ofEffect(sine(997, 0.5, 1.0), 44100), ofEffect(sine(997, 0.5, 0.2), 44100), 0.05);
  // A one-shot is heard by its loudest moment, the music over its loop, pauses left out.
  std::vector<float> burst = sine(997, 0.5, 0.3);
  burst.resize(44100 * 3, 0.0f);
  EXPECT_NEAR(ofEffect(burst, 44100), ofEffect(sine(997, 0.5, 0.3), 44100), 0.05);
  std::vector<float> tune = sine(997, 0.5, 4);
  tune.resize(44100 * 6, 0.0f);
  EXPECT_NEAR(ofMusic(tune, 44100), ofMusic(sine(997, 0.5, 4), 44100), 0.25) << "blocks across its end count";
  EXPECT_NEAR(peak(sine(997, 0.5, 1)), -6.02, 0.01);
}

// Made at one loudness, so no effect startles a child more than another: the pick-up pop, the
// most frequent sound, no louder than the chimes, and the chimes no louder than each other.
TEST(Sounds, EveryEffectIsWithinTwoDecibelsOfOneLoudnessAndTheMusicIsUnderThem) {
  using namespace derrick::loudness;
  double softest = 0, loudest = -100;
  for (const Expected& e : expectedSounds()) {
    if (e.name == kMusic) continue;
    SCOPED_TRACE(e.name);
    Clip clip;
    ASSERT_TRUE(load(kSounds / (e.name + ".ogg"), clip));
    const double level = ofEffect(clip.samples, clip.rate);
    EXPECT_NEAR(level, kEffectTarget, 2.0);
    softest = std::min(softest, level);
    loudest = std::max(loudest, level);
  }
  EXPECT_LE(loudest - softest, 4.0);

  Clip music;
  ASSERT_TRUE(load(kSounds / (kMusic + ".ogg"), music));
  EXPECT_NEAR(ofMusic(music.samples, music.rate), kMusicTarget, 2.0) << "over its loop";
  EXPECT_LE(ofMusic(music.samples, music.rate), kEffectTarget - 3) << "under the effects";
  EXPECT_LT(ofEffect(music.samples, music.rate), softest) << "even at its loudest moment";
}
