#pragma once
// Mixer: our own small mixer on SDL's audio device. It never decides anything: each frame,
// sync() reads the world's audio sources (whether each is playing, its play id, volume and
// loop flag, all decided on the game clock) and makes the device sound exactly that. Only a
// windowed run makes one; a headless run never opens a device and answers isPlaying the same.
//
//   Mixer mixer;
//   mixer.open();          // no device (no sound card): one line of ours, then silent; what the
//                          // sound libraries write to stderr meanwhile is dropped
//   ...each frame: mixer.sync(world);
//   mixer.close();
//
// The only other thread is SDL's audio callback, which mixes the voices; sync() changes them
// under the device lock, and nothing is allocated inside the callback.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/audio/mixer_voices.h"

namespace derrick {

class World;

class Mixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;
  // Game seconds after its start at which a play first seen by the mixer is joined mid-clip.
  static constexpr double kLateStart = 0.1;

  Mixer() = default;
  ~Mixer() { close(); }
  // The audio callback holds this object's address.
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Opens the default output device; returns whether there is one.
  bool open();
  // Makes the device sound what the world's sources say now. Does nothing without a device.
  void sync(World& world);
  void close();

  [[nodiscard]] bool isOpen() const { return device_ != 0; }
  // Voices making sound now (for tests and diagnostics).
  [[nodiscard]] std::size_t soundingVoices();

 private:
  static void callback(void* self, Uint8* stream, int bytes);
  // Loaded once per clip name: decoded at the device rate, or held as its file to be streamed;
  // nullptr when it cannot be read.
  const ClipSamples* clip(const std::string& name);

  SDL_AudioDeviceID device_ = 0;
  bool startedAudio_ = false;  // this mixer started SDL's audio subsystem, and ends it
  bool reported_ = false;
  MixerVoices voices_;
  std::filesystem::path folder_;
  std::unordered_map<std::string, std::unique_ptr<ClipSamples>> clips_;
  std::vector<VoiceRequest> wanted_;
};

// A clip longer than this many seconds, in Ogg Vorbis, mono and at the device rate, is streamed:
// only its file is held (the music: 32 s of it decoded would be 2.8 MB).
inline constexpr double kStreamLongerThan = 8.0;

// Reads a clip file (Ogg Vorbis or WAV): one to be streamed as its bytes, any other decoded into
// mono 16-bit samples at the given rate; false with the reason in why.
bool loadClip(const std::filesystem::path& file, int rate, ClipSamples& out, std::string& why);

}  // namespace derrick
