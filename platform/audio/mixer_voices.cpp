/*
 * Keeps a fixed set of voices and turns them into interleaved float samples. follow() matches the
 * plays that should sound to voices by play id, starting, updating or fading them, and mix() then
 * pulls samples from each voice through next(), which reads either decoded samples or one of the
 * streams. The two share the voice slots and the stream flags and take no lock here, so their
 * calls must not overlap. reset() has to come before the clips are freed, because voices point at
 * them and open streams read their bytes.
 */
#include "platform/audio/mixer_voices.h"

#include <algorithm>

namespace derrick {

namespace {

constexpr float kRampStep = 1.0f / static_cast<float>(MixerVoices::kRampFrames);

// Lands exactly on the target, never past it, so the exact comparisons of gain in mix() hold. A
// step is 1/256, so a fall from 0.5 to 0 takes 128 frames.
float toward(float value, float target) {
  if (value < target) return std::min(value + kRampStep, target);
  return std::max(value - kRampStep, target);
}

}  // namespace

void MixerVoices::follow(std::span<const VoiceRequest> wanted) {
  for (Voice& v : voices_) v.wanted = false;
  for (const VoiceRequest& r : wanted) {
    if (!r.clip || r.clip->frames() == 0 || r.playId == 0) continue;
    const float volume = std::clamp(r.volume, 0.0f, 1.0f);
    // A fading voice does not match, so a play listed again during its fade gets a new voice.
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return v.active && !v.releasing && v.playId == r.playId; });
    if (it == voices_.end()) {
      const std::size_t size = r.clip->frames();
      // With 1000 frames and a start at 2500, a loop begins at 500; a single play begins at 1000,
      // the end, so it takes a slot already finished and is not heard.
      const std::size_t start = r.loop ? r.startFrame % size : std::min(r.startFrame, size);
      int stream = -1;
      // Opened before a slot is chosen, so a failure costs no other voice its place and leaves the
      // id unknown: the play is tried again when next listed.
      if (r.clip->streamed() && start < size && (stream = openStream(*r.clip, start)) < 0) continue;
      Voice& v = freeVoice();
      // The slot may be a stolen one, and overwriting it would lose its stream index and leave
      // that stream marked as taken.
      release(v);
      // The clip carries its own fade-in: start at full volume, not on a ramp.
      v = Voice{.playId = r.playId,
                .clip = r.clip,
                .position = start,
                .startOrder = ++starts_,
                .gain = volume,
                .target = volume,
                .loop = r.loop,
                .active = true,
                .finished = start == size,
                .wanted = true,
                .stream = stream};
      continue;
    }
    it->target = volume;
    it->loop = r.loop;
    it->wanted = true;
  }
  for (Voice& v : voices_)
    if (v.active && !v.wanted && !v.releasing) {
      v.releasing = true;
      v.target = 0.0f;
    }
}

int MixerVoices::openStream(const ClipSamples& clip, std::size_t frame) {
  for (std::size_t i = 0; i < kStreams; ++i) {
    if (streamTaken_[i]) continue;
    OggInfo info;
    if (!streams_[i].open(clip.encoded, info) ||
        (frame > 0 && !streams_[i].seek(static_cast<std::int64_t>(frame))))
      return -1;
    streamTaken_[i] = true;
    return static_cast<int>(i);
  }
  return -1;
}

void MixerVoices::release(Voice& v) {
  if (v.stream >= 0) streamTaken_[static_cast<std::size_t>(v.stream)] = false;  // closed when taken again
  v.stream = -1;
}

// The voice's next sample; false at the end of a clip that does not loop.
bool MixerVoices::next(Voice& v, float& sample) {
  constexpr float kScale = 1.0f / 32768.0f;
  if (v.stream >= 0) {
    ClipStream& s = streams_[static_cast<std::size_t>(v.stream)];
    if (s.next(sample)) return true;
    return v.loop && s.seek(0) && s.next(sample);  // the clip is made to flow from its end into its start
  }
  const std::vector<std::int16_t>& s = v.clip->samples;
  if (v.position >= s.size()) {
    if (!v.loop) return false;
    v.position = 0;  // the clip is made to flow from its last sample into its first
  }
  sample = static_cast<float>(s[v.position++]) * kScale;
  return true;
}

MixerVoices::Voice& MixerVoices::freeVoice() {
  for (Voice& v : voices_)
    if (!v.active) return v;
  // All taken: the quietest to lose is one already going, then the oldest.
  auto rank = [](const Voice& v) { return v.releasing || v.finished ? 0 : 1; };
  // A finished voice that started fifth goes before a sounding one that started second.
  return *std::min_element(voices_.begin(), voices_.end(), [&](const Voice& a, const Voice& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return a.startOrder < b.startOrder;
  });
}

void MixerVoices::mix(float* out, std::size_t frames, int channels) {
  const std::size_t n = frames * static_cast<std::size_t>(channels);
  std::fill(out, out + n, 0.0f);
  for (Voice& v : voices_) {
    if (!v.active || v.finished) continue;
    for (std::size_t f = 0; f < frames; ++f) {
      float raw = 0;
      if (!next(v, raw)) {
        v.finished = true;
        break;
      }
      if (v.gain != v.target) v.gain = toward(v.gain, v.target);
      const float sample = raw * v.gain;
      float* frame = out + f * static_cast<std::size_t>(channels);
      for (int c = 0; c < channels; ++c) frame[c] += sample;
      if (v.releasing && v.gain == 0.0f) break;
    }
    if (v.releasing && (v.gain == 0.0f || v.finished)) {
      release(v);
      v = Voice{};
    }
  }
  // Two voices at 0.8 add up to 1.6, which becomes 1.0 here.
  for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void MixerVoices::reset() {
  voices_.fill(Voice{});
  for (std::size_t i = 0; i < kStreams; ++i) {
    streams_[i].close();  // their clips are about to go
    streamTaken_[i] = false;
  }
}

std::size_t MixerVoices::sounding() const {
  return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) {
    return v.active && !v.releasing && !v.finished;
  }));
}

bool MixerVoices::sounding(std::uint64_t playId) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.active && !v.releasing && !v.finished && v.playId == playId;
  });
}

}  // namespace derrick
