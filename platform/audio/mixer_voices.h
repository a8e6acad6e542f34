#pragma once
// MixerVoices: the mixer's voices without a device. follow() is told which plays should sound
// now and decides what starts, goes on and stops; mix() renders them into a buffer. The Mixer
// calls follow() on the main thread under the device lock and mix() from the audio callback;
// mix() allocates nothing. A streamed clip (the music) is decoded as it plays by one of a few
// streams, which follow() opens.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/clip_file.h"

namespace derrick {

// One clip at the device's rate, mono: its 16-bit samples, or for a streamed clip its Ogg file's
// bytes and its length.
struct ClipSamples {
  std::vector<std::int16_t> samples;
  std::vector<unsigned char> encoded;
  std::size_t streamedFrames = 0;
  [[nodiscard]] bool streamed() const { return !encoded.empty(); }
  [[nodiscard]] std::size_t frames() const { return streamed() ? streamedFrames : samples.size(); }
};

// A play that should be sounding now.
struct VoiceRequest {
  std::uint64_t playId = 0;  // a new id starts the clip from its first sample
  const ClipSamples* clip = nullptr;
  float volume = 1.0f;
  bool loop = false;
  // Where a play first seen late starts (frames into the clip); a fresh play starts at 0.
  std::size_t startFrame = 0;
};

class MixerVoices {
 public:
  static constexpr std::size_t kVoices = 32;
  static constexpr std::size_t kStreams = 2;  // streamed clips sounding at once
  // Volume changes and stops glide over this many frames (about 6 ms), so nothing clicks.
  static constexpr int kRampFrames = 256;

  // Every play that should sound, all of them: one not seen before starts, one seen goes on with
  // the new volume and loop flag, and a sounding one missing from the list fades out.
  void follow(std::span<const VoiceRequest> wanted);
  // Writes `frames` frames of `channels` interleaved samples (the mono voices on every channel),
  // clamped to [-1, 1].
  void mix(float* out, std::size_t frames, int channels);
  // Silences everything at once (the clips are about to go).
  void reset();

  // Voices still making sound (not finished, not faded out).
  [[nodiscard]] std::size_t sounding() const;
  [[nodiscard]] bool sounding(std::uint64_t playId) const;

 private:
  struct Voice {
    std::uint64_t playId = 0;
    const ClipSamples* clip = nullptr;
    std::size_t position = 0;
    std::uint64_t startOrder = 0;
    float gain = 0.0f;
    float target = 0.0f;
    bool loop = false;
    bool active = false;     // the slot is taken
    bool releasing = false;  // fading out to free the slot
    bool finished = false;   // a clip that does not loop has ended; the slot keeps its play id so
                             // the same play is not started again while the game still counts it
    bool wanted = false;
    int stream = -1;  // the stream decoding a streamed clip
  };
  Voice& freeVoice();
  // A stream opened on the clip at the frame, or -1 when none is free or it cannot be read.
  int openStream(const ClipSamples& clip, std::size_t frame);
  bool next(Voice& v, float& sample);
  void release(Voice& v);

  std::array<Voice, kVoices> voices_{};
  std::array<ClipStream, kStreams> streams_;
  std::array<bool, kStreams> streamTaken_{};
  std::uint64_t starts_ = 0;
};

}  // namespace derrick
