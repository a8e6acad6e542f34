#include "platform/audio/mixer_voices.h"

#include <algorithm>

namespace derrick {

namespace {

constexpr float kRampStep = 1.0f / static_cast<float>(MixerVoices::kRampFrames);

float toward(float value, float target) {
  if (value < target) return std::min(value + kRampStep, target);
  return std::max(value - kRampStep, target);
}

}  // namespace

void MixerVoices::follow(std::span<const VoiceRequest> wanted) {
  for (Voice& v : voices_) v.wanted = false;
  for (const VoiceRequest& r : wanted) {
    if (!r.clip || r.clip->samples.empty() || r.playId == 0) continue;
    const float volume = std::clamp(r.volume, 0.0f, 1.0f);
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return v.active && !v.releasing && v.playId == r.playId; });
    if (it == voices_.end()) {
      Voice& v = freeVoice();
      const std::size_t size = r.clip->samples.size();
      const std::size_t start = r.loop ? r.startFrame % size : std::min(r.startFrame, size);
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
                .wanted = true};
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

MixerVoices::Voice& MixerVoices::freeVoice() {
  for (Voice& v : voices_)
    if (!v.active) return v;
  // All taken: the quietest to lose is one already going, then the oldest.
  auto rank = [](const Voice& v) { return v.releasing || v.finished ? 0 : 1; };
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
    const std::vector<float>& s = v.clip->samples;
    for (std::size_t f = 0; f < frames; ++f) {
      if (v.position >= s.size()) {
        if (!v.loop) {
          v.finished = true;
          break;
        }
        v.position = 0;  // the clip is made to flow from its last sample into its first
      }
      if (v.gain != v.target) v.gain = toward(v.gain, v.target);
      const float sample = s[v.position++] * v.gain;
      float* frame = out + f * static_cast<std::size_t>(channels);
      for (int c = 0; c < channels; ++c) frame[c] += sample;
      if (v.releasing && v.gain == 0.0f) break;
    }
    if (v.releasing && (v.gain == 0.0f || v.finished)) v = Voice{};
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void MixerVoices::reset() { voices_.fill(Voice{}); }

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
