#pragma once
// Clip files. A clip named NAME is NAME.ogg in its folder (Ogg Vorbis, what the build ships,
// decoded by libvorbisfile), or else NAME.wav (a hand-made or test clip).
//
//   clipFile(folder, "pop")                  -> folder/pop.ogg, or folder/pop.wav, or empty
//   clipLength(file, why)                    -> seconds
//   decodeClip(file, 44100, samples, why)    -> the whole clip, mono 16-bit at that rate
//   ClipStream s; s.open(bytes); s.next(x)   -> a clip decoded as it plays, from its file's bytes

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace derrick {

// The clip's file in the folder, or empty with why (naming both files looked for).
[[nodiscard]] std::filesystem::path clipFile(const std::filesystem::path& folder, const std::string& name,
                                             std::string& why);

// Seconds of audio in an Ogg Vorbis or WAV file, or a negative value with the reason in why.
float clipLength(const std::filesystem::path& file, std::string& why);

// Seconds of audio in a WAV file, or a negative value with the reason in why.
float wavLength(const std::filesystem::path& file, std::string& why);

struct OggInfo {
  int rate = 0, channels = 0;
  std::int64_t frames = 0;
};

// The whole clip as mono 16-bit samples at `rate` (channels mixed down, converted from its own
// rate); false with why.
bool decodeClip(const std::filesystem::path& file, int rate, std::vector<std::int16_t>& out,
                std::string& why);

// Decodes a mono Ogg Vorbis file held in memory as it plays: the music is streamed, never held
// decoded. open() and seek() belong on the main thread; next() is for the audio callback and
// allocates nothing once the stream has started.
class ClipStream {
 public:
  ClipStream();
  ~ClipStream();
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;

  // Reads the file's headers from bytes that outlive the stream (or its next open).
  bool open(const std::vector<unsigned char>& bytes, OggInfo& info);
  void close();
  // To a frame from the start; false when the stream cannot seek there.
  bool seek(std::int64_t frame);
  // The next sample, or false at the end of the clip.
  bool next(float& sample) {
    if (at_ == count_ && !refill()) return false;
    sample = pcm_[at_++];
    return true;
  }

 private:
  bool refill();
  struct State;
  std::unique_ptr<State> s_;
  const float* pcm_ = nullptr;
  long at_ = 0, count_ = 0;
};

}  // namespace derrick
