/*
 * Builds RIFF/WAVE files byte by byte and gives tests a scratch folder to put them in. Chunks are
 * made singly and joined in whatever order the caller lists them, so misordered or incomplete
 * files are as easy to make as good ones.
 */
#pragma once
// Hand-made WAV files for the audio tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace derrick::test {

// The id is copied as it is, so it must be exactly four characters. The body carries no padding;
// wavBytes adds that.
struct WavChunk {
  std::string id;  // four letters
  std::vector<char> body;
};

// Low byte first, whatever the machine's own order: 8000 is 0x1F40 and goes out as 40 1F 00 00.
inline void putU32(std::vector<char>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void putU16(std::vector<char>& b, std::uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}

// Describes 16-bit PCM, hence the factor 2: 44100 Hz stereo gives 176400 bytes a second and 4 a
// frame. extraBytes must be 0 or at least 2, because two of them hold the extension's size; 4
// gives a 20-byte body.
inline WavChunk fmtChunk(int rate, int channels, int extraBytes = 0) {
  WavChunk c{"fmt ", {}};
  putU16(c.body, 1);  // PCM
  putU16(c.body, static_cast<std::uint16_t>(channels));
  putU32(c.body, static_cast<std::uint32_t>(rate));
  putU32(c.body, static_cast<std::uint32_t>(rate * channels * 2));
  putU16(c.body, static_cast<std::uint16_t>(channels * 2));
  putU16(c.body, 16);
  if (extraBytes > 0) {
    putU16(c.body, static_cast<std::uint16_t>(extraBytes - 2));
    c.body.resize(c.body.size() + static_cast<std::size_t>(extraBytes - 2), 0);
  }
  return c;
}

// Several channels must come already interleaved.
inline WavChunk dataChunk(const std::vector<std::int16_t>& samples) {
  WavChunk c{"data", {}};
  for (std::int16_t s : samples) putU16(c.body, static_cast<std::uint16_t>(s));
  return c;
}

// RIFF/WAVE around the chunks, odd-sized chunks padded as the format says.
inline std::vector<char> wavBytes(const std::vector<WavChunk>& chunks, const std::string& riff = "RIFF") {
  std::vector<char> body{'W', 'A', 'V', 'E'};
  for (const WavChunk& c : chunks) {
    body.insert(body.end(), c.id.begin(), c.id.end());
    putU32(body, static_cast<std::uint32_t>(c.body.size()));
    body.insert(body.end(), c.body.begin(), c.body.end());
    // The size written above leaves the pad out: a five-byte body says 5 but takes six.
    if (c.body.size() & 1) body.push_back(0);
  }
  std::vector<char> out(riff.begin(), riff.end());
  // Counts "WAVE" and the chunks, but not the eight bytes of tag and size in front.
  putU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Replaces an existing file. The stream is a temporary, closed when the statement ends, so the
// file can be read straight after.
inline void writeFile(const std::filesystem::path& file, const std::vector<char>& bytes) {
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A mono 16-bit clip of the given length at a small rate, holding a steady value.
inline void writeClip(const std::filesystem::path& file, double seconds, int rate = 8000,
                      std::int16_t value = 8000, int channels = 1) {
  // Cut to whole frames before multiplying by the channels: 0.5 s at 22050 Hz stereo is 11025
  // frames, 22050 values.
  std::vector<std::int16_t> samples(
      static_cast<std::size_t>(seconds * rate) * static_cast<std::size_t>(channels), value);
  writeFile(file, wavBytes({fmtChunk(rate, channels), dataChunk(samples)}));
}

// A fresh folder under the system's temp folder, removed with the object.
class TempFolder {
 public:
  // The process id keeps test programs running side by side apart. Within one process names must
  // differ, since a second folder of the same name would wipe the first.
  explicit TempFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  // Not copyable: the first copy destroyed would remove the folder under the other.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace derrick::test
