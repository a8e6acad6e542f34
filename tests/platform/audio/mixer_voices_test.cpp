/*
 * Checks MixerVoices with no sound device: a test hands follow() the plays wanted now, pulls
 * frames with mix() and compares sample values. The whole wanted set is given each time, so a play
 * left out fades away, one still listed goes on, and a new id starts a voice. Ramp clips make a
 * sample's value tell its position; steady clips make changes of gain visible.
 */
#include "platform/audio/mixer_voices.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

using namespace derrick;

namespace {

// Mixes frames of stereo and returns the left channel (both carry the same mono voices).
std::vector<float> render(MixerVoices& voices, std::size_t frames) {
  // Filled with a value no clamped mix can hold, so a frame that mix() left unwritten would show.
  std::vector<float> out(frames * 2, 99.0f);
  voices.mix(out.data(), frames, 2);
  std::vector<float> left;
  for (std::size_t f = 0; f < frames; ++f) {
    EXPECT_FLOAT_EQ(out[2 * f], out[2 * f + 1]);
    left.push_back(out[2 * f]);
  }
  return left;
}

// Clips are 16-bit: a step of the ramp is 32 of 32768, about 0.001 of full scale.
constexpr float kStep = 32.0f / 32768.0f;

// Sample k, counted from 1, reads as k * kStep. Keep n at 1023 or less: 32 * 1024 is 32768, one
// more than 16 bits hold.
ClipSamples ramp(std::size_t n) {
  ClipSamples c;
  for (std::size_t i = 0; i < n; ++i) c.samples.push_back(static_cast<std::int16_t>(32 * (i + 1)));
  return c;
}

// 0.5 becomes 16384. The value must stay below 1.0, which would round to 32768 and not fit.
ClipSamples steady(float value, std::size_t n) {
  ClipSamples c;
  c.samples.assign(n, static_cast<std::int16_t>(std::lround(value * 32768.0f)));
  return c;
}

// Names the vector type so that tests can pass a braced list, or {} for no plays at all.
void follow(MixerVoices& v, std::vector<VoiceRequest> wanted) { v.follow(wanted); }

}  // namespace

TEST(MixerVoices, NewPlayStartsAtTheFirstSampleAndANewerPlayOfTheSameSourceRestarts) {
  MixerVoices v;
  const ClipSamples clip = ramp(1000);
  follow(v, {{1, &clip}});
  auto a = render(v, 3);
  EXPECT_FLOAT_EQ(a[0], 1 * kStep);
  EXPECT_FLOAT_EQ(a[2], 3 * kStep);
  follow(v, {{1, &clip}});  // the same play goes on where it is
  EXPECT_FLOAT_EQ(render(v, 1)[0], 4 * kStep);

  follow(v, {{2, &clip}});  // played again: a new voice from the start, the old one fades out
  EXPECT_TRUE(v.sounding(2));
  EXPECT_FALSE(v.sounding(1));
  auto b = render(v, 1);
  // The old voice is at its fifth sample and already one step down its fade, while the new one
  // starts at full gain with no fade-in.
  const float oldFading = 5 * kStep * (1.0f - 1.0f / MixerVoices::kRampFrames);
  EXPECT_NEAR(b[0], 1 * kStep + oldFading, 1e-6);
  render(v, MixerVoices::kRampFrames);
  EXPECT_NEAR(render(v, 1)[0], kStep * (MixerVoices::kRampFrames + 2), 1e-5) << "only the new play is left";
}

TEST(MixerVoices, LoopingClipWrapsToItsStartAndAnEndedOneStaysSilentWhileStillAskedFor) {
  MixerVoices v;
  const ClipSamples clip = ramp(3);  // 1, 2, 3 steps
  follow(v, {{1, &clip, 1.0f, true}, {2, &clip, 1.0f, false}});
  auto out = render(v, 7);
  // Both voices for three frames, then the loop alone.
  const std::vector<float> expected = {2 * kStep, 4 * kStep, 6 * kStep, 1 * kStep,
                                       2 * kStep, 3 * kStep, 1 * kStep};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6) << i;

  follow(v, {{1, &clip, 1.0f, true}, {2, &clip, 1.0f, false}});
  EXPECT_TRUE(v.sounding(1));
  EXPECT_FALSE(v.sounding(2)) << "the game's clock still counts play 2; it must not start over";
  // Seven frames of a three-sample loop leave it at 7 mod 3 = 1, the second sample.
  EXPECT_NEAR(render(v, 1)[0], 2 * kStep, 1e-6);
}

TEST(MixerVoices, VolumeScalesAVoiceAndAChangeGlidesInsteadOfJumping) {
  MixerVoices v;
  const ClipSamples clip = steady(0.5f, 4000);
  follow(v, {{1, &clip, 0.5f}});
  // A new voice starts at its own volume, 0.5 * 0.5, without gliding up to it.
  EXPECT_FLOAT_EQ(render(v, 1)[0], 0.25f);
  follow(v, {{1, &clip, 1.0f}});
  // The extra frame lies past the glide, so the last sample is at the new volume exactly.
  auto out = render(v, MixerVoices::kRampFrames + 1);
  EXPECT_GT(out[0], 0.25f);
  EXPECT_LT(out[0], 0.26f);
  EXPECT_FLOAT_EQ(out.back(), 0.5f);
  follow(v, {{1, &clip, 7.0f}});  // out of range: full volume at most
  EXPECT_FLOAT_EQ(render(v, 1)[0], 0.5f);
}

TEST(MixerVoices, StoppedPlayFadesOutOverTheRampAndFreesItsVoice) {
  MixerVoices v;
  const ClipSamples clip = steady(0.8f, 4000);
  follow(v, {{1, &clip}});
  render(v, 10);
  follow(v, {});
  // A fading voice is no longer counted, though it is still heard in the frames below.
  EXPECT_EQ(v.sounding(), 0u);
  auto out = render(v, MixerVoices::kRampFrames + 10);
  EXPECT_GT(out[0], 0.79f) << "no jump to silence";
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i], out[i - 1]);
  EXPECT_FLOAT_EQ(out.back(), 0.0f);
}

TEST(MixerVoices, LoudMixIsClampedToFullScale) {
  MixerVoices v;
  const ClipSamples up = steady(0.9f, 1000);
  const ClipSamples down = steady(-0.9f, 1000);
  // Three times 0.9 is 2.7, cut to 1.0.
  follow(v, {{1, &up}, {2, &up}, {3, &up}});
  EXPECT_FLOAT_EQ(render(v, 1)[0], 1.0f);
  follow(v, {{4, &down}, {5, &down}});
  // Lets the three stopped voices fade out first; their positive samples would otherwise offset
  // the -1.8 under test.
  render(v, MixerVoices::kRampFrames);
  EXPECT_FLOAT_EQ(render(v, 1)[0], -1.0f);
}

TEST(MixerVoices, MorePlaysThanVoicesTakeTheOldestVoicesAndEmptyClipsAreSkipped) {
  MixerVoices v;
  const ClipSamples clip = steady(0.01f, 1000);
  const ClipSamples empty;
  std::vector<VoiceRequest> wanted;
  for (std::uint64_t id = 1; id <= MixerVoices::kVoices + 4; ++id) wanted.push_back({id, &clip});
  wanted.push_back({100, &empty});
  wanted.push_back({101, nullptr});
  v.follow(wanted);
  // The empty and the null clip come last in the list, yet take no voice from the real plays.
  EXPECT_EQ(v.sounding(), MixerVoices::kVoices);
  EXPECT_TRUE(v.sounding(MixerVoices::kVoices + 4));
  EXPECT_FALSE(v.sounding(100));
  v.reset();
  EXPECT_EQ(v.sounding(), 0u);
  // reset() cuts the voices off with no fade, so the very next frame is zero.
  EXPECT_FLOAT_EQ(render(v, 1)[0], 0.0f);
}

TEST(MixerVoices, PlayFirstSeenLateStartsWhereItsTimelineIs) {
  MixerVoices v;
  const ClipSamples clip = ramp(10);
  // The last field is how many frames the play has already run. At 50 a ten-sample clip that does
  // not loop is over and gets no voice; at 23 the loop stands at index 3, which reads 4 steps.
  follow(v, {{1, &clip, 1.0f, false, 4}, {2, &clip, 1.0f, true, 23}, {3, &clip, 1.0f, false, 50}});
  EXPECT_FALSE(v.sounding(3)) << "past its end already";
  // Play 1 from its fifth sample, the loop from 23 mod 10.
  EXPECT_NEAR(render(v, 1)[0], 5 * kStep + 4 * kStep, 1e-6);
}
