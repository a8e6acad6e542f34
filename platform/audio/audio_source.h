#pragma once
// AudioSource: a sound object's one clip. Whether it is playing is decided from the game's own
// timeline (the clip's length against the game clock), so a headless run, which has no audio
// device, answers it exactly as a window does; the mixer only follows.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace derrick {

class AudioSource : public Component {
 public:
  static void describe(Fields<AudioSource>& f);

  AudioSource() = default;
  // A copy takes the settings, not the playing: it is silent until played.
  AudioSource(const AudioSource& other)
      : Component(other),
        clip(other.clip),
        volume(other.volume),
        loop(other.loop),
        playOnStart(other.playOnStart) {}

  std::string clip;  // a name under the sounds folder, without ".ogg" (see clip_file.h)
  float volume = 1.0f;
  bool loop = false;
  bool playOnStart = false;

  // A scene file's clip: a name inside the sounds folder (no absolute path, no "..").
  std::string readClip(const nlohmann::json& j, const LoadContext& context);

  void start() override;
  // From the start, also when it is already playing.
  void play();
  void stop();
  [[nodiscard]] bool isPlaying() const;
  // Game seconds since the last play (0 when silent): where the mixer reads.
  [[nodiscard]] double playhead() const;
  // Different for every play in this world (0 before the first): a new one means "from the start".
  [[nodiscard]] std::uint64_t playId() const { return playId_; }

 private:
  bool playing_ = false;
  double startedAt_ = 0;
  float length_ = 0;
  std::uint64_t playId_ = 0;
};

// The lengths of the clips, read from their files once, and the sources that have been
// played (the mixer reads those; a source leaves the list when it or its object ends).
class AudioClips : public System {
 public:
  explicit AudioClips(World& world);
  // A folder whose clips arrive later (the browser fetches them after the first frame) names
  // their lengths in lengths.json beside them: {"NAME": [samples, samples a second], ...}.
  void setFolder(std::filesystem::path folder);
  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
  // Seconds; a clip that is missing or unreadable is a data fault, and has length 0.
  float length(const std::string& clip);

  // Every live source played at least once, each once; ask each whether it is playing now.
  [[nodiscard]] const std::vector<AudioSource*>& played() const { return played_; }
  // Called by AudioSource::play: the id of this play.
  std::uint64_t started(AudioSource& source);

  void objectDestroyed(SceneObject& object) override;
  void componentRemoved(Component& component) override;

 private:
  World& world_;
  std::filesystem::path folder_;
  std::map<std::string, float> lengths_;
  std::vector<AudioSource*> played_;
  std::uint64_t lastPlayId_ = 0;
};

// Where the clips of a data folder are: NAME.ogg in its assets/sounds/. The source tree holds only
// the recipes there; its clips are the ones the build made, in the build folder's sounds/.
[[nodiscard]] std::filesystem::path clipsFolder(const std::filesystem::path& dataDir);

}  // namespace derrick
