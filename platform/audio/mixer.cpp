#include "platform/audio/mixer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_file.h"
#include "platform/core/data_path.h"
#include "platform/core/world.h"

namespace derrick {

namespace {

// The sound libraries under SDL (ALSA above all) write their own complaints to stderr while a
// device is looked for. Without a device the game says so in one line of its own; with one, what
// they wrote is passed on, since it may then matter.
class HeldStderr {
 public:
  HeldStderr() {
#if defined(__unix__) || defined(__APPLE__)
    std::fflush(stderr);
    held_ = std::tmpfile();
    saved_ = held_ ? ::dup(STDERR_FILENO) : -1;
    if (saved_ < 0 || ::dup2(::fileno(held_), STDERR_FILENO) < 0) restore();
#endif
  }
  ~HeldStderr() { restore(); }
  HeldStderr(const HeldStderr&) = delete;
  HeldStderr& operator=(const HeldStderr&) = delete;

  // Back to the real stderr; what was held is dropped.
  void drop() { restore(); }
  // Back to the real stderr, with what was held written there.
  void pass() {
    std::string text = restore();
    std::fputs(text.c_str(), stderr);
  }

 private:
  std::string restore() {
    std::string text;
#if defined(__unix__) || defined(__APPLE__)
    if (saved_ >= 0) {
      std::fflush(stderr);
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
    if (held_) {
      std::rewind(held_);
      char buffer[512];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, held_)) > 0;) text.append(buffer, n);
      std::fclose(held_);
      held_ = nullptr;
    }
#endif
    return text;
  }

  std::FILE* held_ = nullptr;
  int saved_ = -1;
};

}  // namespace

bool Mixer::open() {
  if (device_) return true;
  HeldStderr noise;
  auto silent = [&](const char* why) {
    const std::string reason = why;  // read before the libraries' text goes
    noise.drop();
    if (!reported_)
      std::fprintf(stderr, "audio: no sound device (%s); the game plays without sound\n", reason.c_str());
    reported_ = true;
    return false;
  };
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    startedAudio_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 512;  // about 12 ms: a tap's sound follows the tap
  want.callback = &Mixer::callback;
  want.userdata = this;
  SDL_AudioSpec got{};
  // No changes allowed: SDL converts to whatever the hardware wants, so the callback always
  // mixes this format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (!device_) {
    const std::string why = SDL_GetError();
    if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    startedAudio_ = false;
    return silent(why.c_str());
  }
  noise.pass();
  wanted_.reserve(MixerVoices::kVoices * 2);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Mixer::close() {
  if (device_) {
    SDL_CloseAudioDevice(device_);  // waits for the callback to return; it is not called again
    device_ = 0;
  }
  voices_.reset();
  clips_.clear();
  if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  startedAudio_ = false;
}

void Mixer::callback(void* self, Uint8* stream, int bytes) {
  auto* mixer = static_cast<Mixer*>(self);
  const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * kChannels);
  mixer->voices_.mix(reinterpret_cast<float*>(stream), frames, kChannels);
}

void Mixer::sync(World& world) {
  if (!device_) return;
  AudioClips& clips = world.system<AudioClips>();
  if (clips.folder() != folder_) {
    // Another folder means other clips: no voice may keep reading the old ones.
    SDL_LockAudioDevice(device_);
    voices_.reset();
    SDL_UnlockAudioDevice(device_);
    clips_.clear();
    folder_ = clips.folder();
  }
  wanted_.clear();
  for (AudioSource* source : clips.played()) {
    if (!source->isPlaying()) continue;
    const ClipSamples* samples = clip(source->clip);
    if (!samples) continue;
    // A play of this frame starts at its first sample; one the device never saw (it opened
    // late, or frames were skipped) joins the game's timeline where it is.
    const double head = source->playhead();
    const auto startFrame = head > kLateStart ? static_cast<std::size_t>(head * kRate) : std::size_t{0};
    wanted_.push_back({source->playId(), samples, source->volume, source->loop, startFrame});
  }
  SDL_LockAudioDevice(device_);
  voices_.follow(wanted_);
  SDL_UnlockAudioDevice(device_);
}

std::size_t Mixer::soundingVoices() {
  if (!device_) return 0;
  SDL_LockAudioDevice(device_);
  std::size_t n = voices_.sounding();
  SDL_UnlockAudioDevice(device_);
  return n;
}

const ClipSamples* Mixer::clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  std::string why;
  // A name that leads out of the sounds folder is never read (the source reports it).
  if (fileInFolder(folder_, name + ".ogg", why).empty()) {
    std::fprintf(stderr, "audio: clip '%s' is not played: %s\n", name.c_str(), why.c_str());
    return (clips_[name] = nullptr).get();
  }
  const std::filesystem::path file = clipFile(folder_, name, why);
  // A clip still on its way (the browser's come after the first frame) is asked for again on the
  // next frame, and then joins at its playhead.
  if (file.empty()) return nullptr;
  auto samples = std::make_unique<ClipSamples>();
  if (!loadClip(file, kRate, *samples, why)) {
    // The source has already reported a missing clip as a data fault; this says why the device
    // cannot play one that exists.
    std::fprintf(stderr, "audio: clip '%s' is not played: %s\n", name.c_str(), why.c_str());
    samples.reset();
  }
  return (clips_[name] = std::move(samples)).get();
}

bool loadClip(const std::filesystem::path& file, int rate, ClipSamples& out, std::string& why) {
  out = ClipSamples{};
  if (file.extension() == ".ogg") {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ClipStream probe;
    OggInfo info;
    if (!in.bad() && probe.open(bytes, info) && info.channels == 1 && info.rate == rate &&
        static_cast<double>(info.frames) > kStreamLongerThan * rate) {
      probe.close();
      out.encoded = std::move(bytes);
      out.streamedFrames = static_cast<std::size_t>(info.frames);
      return true;
    }
  }
  return decodeClip(file, rate, out.samples, why);
}

}  // namespace derrick
