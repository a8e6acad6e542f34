/*
 * Plays sounds on the game clock alone: play() stores a start time and the clip's length, and
 * isPlaying() and playhead() are worked out from those when asked. AudioClips supplies the length,
 * from lengths.json or from the clip's own file, and hands out play ids. It also holds raw
 * pointers to the sources that have been played, which is why the two removal callbacks must drop
 * a source before it goes away. clipsFolder decides where a data folder's clips are looked for.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/audio/clip_file.h"
#include "platform/core/data_path.h"

namespace derrick {

void AudioSource::describe(Fields<AudioSource>& f) {
  f.custom("clip", &AudioSource::readClip);
  f("volume", &AudioSource::volume).atLeast(0)("loop", &AudioSource::loop);
  f("playOnStart", &AudioSource::playOnStart);
}

void AudioSource::start() {
  if (playOnStart) play();
}

void AudioSource::play() {
  AudioClips& clips = world().system<AudioClips>();
  // The length is fixed at the moment of playing, so a later change of clip does not alter when
  // this play ends.
  length_ = clips.length(clip);
  playId_ = clips.started(*this);
  playing_ = true;
  startedAt_ = world().clock().time;
  world().trace("sound", {{"name", object().name()}});
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  // A 2.5 second clip started at 10 plays until the clock reaches 12.5; a looping one goes on
  // until stop().
  return loop || world().clock().time - startedAt_ < length_;
}

double AudioSource::playhead() const { return isPlaying() ? world().clock().time - startedAt_ : 0.0; }

std::string AudioSource::readClip(const nlohmann::json& j, const LoadContext& context) {
  if (!j.is_string()) return "expected the name of a sound";
  std::string why;
  // A rejected name leaves the clip as it was, and the returned text says why.
  if (fileInFolder(clipsFolder(context.dataDir), j.get<std::string>() + ".ogg", why).empty())
    return "clip " + why;
  clip = j.get<std::string>();
  return "";
}

DERRICK_COMPONENT(AudioSource)

// ---- clips ----------------------------------------------------------------------------------

std::filesystem::path clipsFolder(const std::filesystem::path& dataDir) {
  std::error_code ec;
  // With an error code, equivalent() gives false for a path that does not exist instead of
  // throwing, so such a folder takes the ordinary path below.
  if (std::filesystem::equivalent(dataDir, DERRICK_DATA_DIR, ec))
    return std::filesystem::path(DERRICK_BUILD_DIR) / "sounds";
  return dataDir / "assets" / "sounds";
}

AudioClips::AudioClips(World& world) : world_(world), folder_(clipsFolder(DERRICK_DATA_DIR)) {}

void AudioClips::setFolder(std::filesystem::path folder) {
  folder_ = std::move(folder);
  // Lengths cached from the previous folder must not answer for clips of the same name in the new
  // one.
  lengths_.clear();
  const std::filesystem::path list = folder_ / "lengths.json";
  std::ifstream in(list);
  if (!in) return;
  // Without exceptions, a syntax error gives a discarded value, which fails the object test below
  // and is reported there.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object()) {
    world_.dataFault("audio: " + list.string() + " is not a JSON object");
    return;
  }
  for (const auto& [clip, numbers] : doc.items()) {
    if (!numbers.is_array() || numbers.size() != 2 || !numbers[0].is_number_unsigned() ||
        !numbers[1].is_number_unsigned() || numbers[1].get<std::uint32_t>() == 0) {
      world_.dataFault("audio: " + list.string() + ": /" + clip + ": not [samples, samples a second]");
      continue;
    }
    // The same division as clipLength's of an Ogg file, so a listed clip lasts what its file does.
    lengths_[clip] = static_cast<float>(static_cast<double>(numbers[0].get<std::uint32_t>()) /
                                        numbers[1].get<std::uint32_t>());
  }
}

float AudioClips::length(const std::string& clip) {
  if (auto it = lengths_.find(clip); it != lengths_.end()) return it->second;
  std::string why;
  const std::filesystem::path file = clipFile(folder_, clip, why);
  float seconds = file.empty() ? -1 : clipLength(file, why);
  if (seconds < 0) {
    world_.dataFault("audio: " + world_.sceneName() + ": clip '" + clip + "': " + why);
    seconds = 0;
  }
  // A failed clip is cached as 0 too, so its fault is reported once and not at every play, until
  // setFolder clears the cache.
  lengths_[clip] = seconds;
  return seconds;
}

std::uint64_t AudioClips::started(AudioSource& source) {
  // The stand-in of a missing object is freed without notice at a scene load: keep it off the list.
  if (!world_.isStandIn(source.object()) &&
      std::find(played_.begin(), played_.end(), &source) == played_.end())
    played_.push_back(&source);
  // Incremented before it is returned, so the first play gets 1 and 0 stays free to mean not yet
  // played.
  return ++lastPlayId_;
}

void AudioClips::objectDestroyed(SceneObject& object) {
  std::erase_if(played_, [&](AudioSource* s) { return &s->object() == &object; });
}

void AudioClips::componentRemoved(Component& component) {
  std::erase_if(played_, [&](AudioSource* s) { return s == &component; });
}

}  // namespace derrick
