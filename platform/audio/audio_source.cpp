#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include <nlohmann/json.hpp>

namespace derrick {

void AudioSource::describe(Fields<AudioSource>& f) {
  f("clip", &AudioSource::clip)("volume", &AudioSource::volume)("loop", &AudioSource::loop);
  f("playOnStart", &AudioSource::playOnStart);
}

void AudioSource::start() {
  if (playOnStart) play();
}

void AudioSource::play() {
  AudioClips& clips = world().system<AudioClips>();
  length_ = clips.length(clip);
  playId_ = clips.started(*this);
  playing_ = true;
  startedAt_ = world().clock().time;
  world().trace("sound", {{"name", object().name()}});
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  return loop || world().clock().time - startedAt_ < length_;
}

double AudioSource::playhead() const { return isPlaying() ? world().clock().time - startedAt_ : 0.0; }

DERRICK_COMPONENT(AudioSource)

// ---- clips ----------------------------------------------------------------------------------

std::filesystem::path clipsFolder(const std::filesystem::path& dataDir) {
  std::error_code ec;
  if (std::filesystem::equivalent(dataDir, DERRICK_DATA_DIR, ec))
    return std::filesystem::path(DERRICK_BUILD_DIR) / "sounds";
  return dataDir / "assets" / "sounds";
}

AudioClips::AudioClips(World& world) : world_(world), folder_(clipsFolder(DERRICK_DATA_DIR)) {}

float AudioClips::length(const std::string& clip) {
  if (auto it = lengths_.find(clip); it != lengths_.end()) return it->second;
  std::string why;
  float seconds = wavLength(folder_ / (clip + ".wav"), why);
  if (seconds < 0) {
    world_.dataFault("audio: " + world_.sceneName() + ": clip '" + clip + "': " + why);
    seconds = 0;
  }
  lengths_[clip] = seconds;
  return seconds;
}

std::uint64_t AudioClips::started(AudioSource& source) {
  // The stand-in of a missing object is freed without notice at a scene load: keep it off the list.
  if (!world_.isStandIn(source.object()) &&
      std::find(played_.begin(), played_.end(), &source) == played_.end())
    played_.push_back(&source);
  return ++lastPlayId_;
}

void AudioClips::objectDestroyed(SceneObject& object) {
  std::erase_if(played_, [&](AudioSource* s) { return &s->object() == &object; });
}

void AudioClips::componentRemoved(Component& component) {
  std::erase_if(played_, [&](AudioSource* s) { return s == &component; });
}

float wavLength(const std::filesystem::path& file, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "no file " + file.string();
    return -1;
  }
  auto u32 = [&] {
    unsigned char b[4] = {};
    in.read(reinterpret_cast<char*>(b), 4);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
  };
  char id[4];
  in.read(id, 4);
  u32();
  char wave[4];
  in.read(wave, 4);
  if (!in || std::string(id, 4) != "RIFF" || std::string(wave, 4) != "WAVE") {
    why = file.string() + " is not a WAV file";
    return -1;
  }
  std::uint32_t byteRate = 0;
  while (in) {
    in.read(id, 4);
    std::uint32_t size = u32();
    if (!in) break;
    std::string chunk(id, 4);
    if (chunk == "fmt ") {
      unsigned char fmt[16] = {};
      in.read(reinterpret_cast<char*>(fmt), 16);
      byteRate = std::uint32_t(fmt[8]) | std::uint32_t(fmt[9]) << 8 | std::uint32_t(fmt[10]) << 16 |
                 std::uint32_t(fmt[11]) << 24;
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (chunk == "data") {
      if (byteRate == 0) break;
      return static_cast<float>(size) / static_cast<float>(byteRate);
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  why = file.string() + " has no readable format and data";
  return -1;
}

}  // namespace derrick
