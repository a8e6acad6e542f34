/*
 * Finds a clip's file, measures it and decodes it, for Ogg Vorbis and WAV. clipLength reads just
 * the headers and totals, while decodeClip loads the whole clip and has SDL convert it to mono
 * 16-bit at the wanted rate. ClipStream instead decodes an Ogg file held in memory piece by piece:
 * open() comes first, then refill() fetches each next block and seek() moves the position.
 * Failures come back as false, -1 or an empty path, with the reason in why where the function
 * takes one.
 */
#include "platform/audio/clip_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vorbis/vorbisfile.h>

#include <SDL.h>

#include "platform/core/data_path.h"

namespace derrick {

namespace fs = std::filesystem;

fs::path clipFile(const fs::path& folder, const std::string& name, std::string& why) {
  std::error_code ec;
  for (const char* extension : {".ogg", ".wav"}) {
    // Kept inside the folder like every file scene data names (no "..", no link out of it).
    const fs::path file = fileInFolder(folder, name + extension, why);
    // An empty path means the name itself was refused, with why already set, so the .wav spelling
    // is not tried. A missing .ogg does go on to .wav.
    if (file.empty()) return {};
    if (fs::is_regular_file(file, ec)) return file;
  }
  why =
      "no file " + (folder / (name + ".ogg")).string() + " (nor " + (folder / (name + ".wav")).string() + ")";
  return {};
}

namespace {

bool isOgg(const fs::path& file) { return file.extension() == ".ogg"; }

// An open Ogg Vorbis file, closed however we leave.
struct OggFile {
  OggVorbis_File vf{};
  bool open = false;
  OggFile(const fs::path& file, std::string& why) {
    const int status = ov_fopen(file.c_str(), &vf);
    open = status == 0;
    if (!open)
      why = file.string() + (status == OV_ENOTVORBIS ? " is not an Ogg Vorbis file" : " cannot be read");
  }
  ~OggFile() {
    // ov_clear also closes the file, and may run only on a decoder that was opened successfully.
    if (open) ov_clear(&vf);
  }
  OggFile(const OggFile&) = delete;
  OggFile& operator=(const OggFile&) = delete;
};

bool oggInfo(OggVorbis_File& vf, OggInfo& info, std::string& why) {
  const vorbis_info* vi = ov_info(&vf, -1);
  const ogg_int64_t frames = ov_pcm_total(&vf, -1);
  // ov_pcm_total returns a negative code when the total is unknown. Requiring a rate of at least 1
  // also keeps clipLength from dividing by zero.
  if (!vi || vi->channels < 1 || vi->rate < 1 || frames < 0) {
    why = "its length cannot be read";
    return false;
  }
  info = {static_cast<int>(vi->rate), vi->channels, frames};
  return true;
}

// Samples converted to mono 16-bit at `rate` by SDL.
bool convert(std::vector<Uint8> data, SDL_AudioFormat format, int channels, int from, int rate,
             std::vector<std::int16_t>& out, std::string& why) {
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), from, AUDIO_S16SYS, 1, rate) < 0) {
    why = SDL_GetError();
    return false;
  }
  const std::size_t length = data.size();
  // SDL converts in place and may need more room than the input takes, so the buffer grows by
  // len_mult before its address is handed over. cvt.len stays the original byte count.
  data.resize(length * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  cvt.buf = data.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    why = SDL_GetError();
    return false;
  }
  // len_cvt is filled in by the conversion, so when none was needed the input length is the right
  // one.
  const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
  out.resize(bytes / sizeof(std::int16_t));
  std::memcpy(out.data(), data.data(), out.size() * sizeof(std::int16_t));
  return true;
}

}  // namespace

float clipLength(const fs::path& file, std::string& why) {
  if (!isOgg(file)) return wavLength(file, why);
  OggFile ogg(file, why);
  OggInfo info;
  if (!ogg.open) return -1;
  if (!oggInfo(ogg.vf, info, why)) {
    why = file.string() + ": " + why;
    return -1;
  }
  // Frames count one sample per channel, so the channel count plays no part: 66150 frames at 44100
  // a second last 1.5 seconds, in mono or stereo.
  return static_cast<float>(static_cast<double>(info.frames) / info.rate);
}

bool decodeClip(const fs::path& file, int rate, std::vector<std::int16_t>& out, std::string& why) {
  if (!isOgg(file)) {
    SDL_AudioSpec format{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &format, &data, &length)) {
      why = SDL_GetError();
      return false;
    }
    // Copied into a vector because convert() has to enlarge the buffer, while SDL's own block must
    // go back through SDL_FreeWAV.
    std::vector<Uint8> bytes(data, data + length);
    SDL_FreeWAV(data);
    return convert(std::move(bytes), format.format, format.channels, format.freq, rate, out, why);
  }
  OggFile ogg(file, why);
  OggInfo info;
  if (!ogg.open || !oggInfo(ogg.vf, info, why)) return false;
  // Two bytes for each sample of each channel: 44100 stereo frames take 176400 bytes.
  std::vector<Uint8> bytes(static_cast<std::size_t>(info.frames) * 2 *
                           static_cast<std::size_t>(info.channels));
  std::size_t have = 0;
  for (int section = 0; have < bytes.size();) {
    // ov_read may return less than asked, hence the loop. The arguments ask for signed 16-bit
    // samples in the machine's byte order, which is what AUDIO_S16SYS tells convert() below.
    const long n = ov_read(&ogg.vf, reinterpret_cast<char*>(bytes.data() + have),
                           static_cast<int>(std::min<std::size_t>(bytes.size() - have, 1 << 16)),
                           SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
    if (n < 0) {
      why = file.string() + " is damaged";
      return false;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  // If the stream ended before its stated total, the unfilled tail is cut off so that it does not
  // play as silence.
  bytes.resize(have);
  return convert(std::move(bytes), AUDIO_S16SYS, info.channels, info.rate, rate, out, why);
}

float wavLength(const fs::path& file, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "no file " + file.string();
    return -1;
  }
  // Reads a little-endian number whatever the machine's byte order. Callers check the stream
  // afterwards, as a failed read yields no usable value.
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
      // Bytes 8 to 11 of the format chunk hold the bytes per second, for example 176400 for 16-bit
      // stereo at 44100. A data chunk of 88200 bytes then lasts 0.5 seconds.
      byteRate = std::uint32_t(fmt[8]) | std::uint32_t(fmt[9]) << 8 | std::uint32_t(fmt[10]) << 16 |
                 std::uint32_t(fmt[11]) << 24;
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (chunk == "data") {
      // Data met before any format chunk cannot be timed, so it ends in the error below.
      if (byteRate == 0) break;
      return static_cast<float>(size) / static_cast<float>(byteRate);
    } else {
      // Chunks are padded to an even size: one of 5 bytes is followed by a pad byte, so 6 are
      // skipped.
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  why = file.string() + " has no readable format and data";
  return -1;
}

// ---- ClipStream ---------------------------------------------------------------------------------

struct ClipStream::State {
  OggVorbis_File vf{};
  bool open = false;
  // Borrowed from the caller of open(), who must keep the vector alive and unchanged while the
  // stream is open.
  const std::vector<unsigned char>* bytes = nullptr;
  std::size_t at = 0;

  static std::size_t read(void* to, std::size_t size, std::size_t count, void* self) {
    auto* s = static_cast<State*>(self);
    // Clamped to what is left, so at the end it copies nothing and returns 0, which the decoder
    // takes as end of file.
    const std::size_t n = std::min(size * count, s->bytes->size() - s->at);
    std::memcpy(to, s->bytes->data() + s->at, n);
    s->at += n;
    return size ? n / size : 0;
  }
  static int seek(void* self, ogg_int64_t offset, int whence) {
    auto* s = static_cast<State*>(self);
    const auto size = static_cast<ogg_int64_t>(s->bytes->size());
    const ogg_int64_t to = whence == SEEK_SET   ? offset
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->at) + offset
                                                : size + offset;
    // A refused seek leaves the position alone. The position just past the last byte is allowed,
    // since the decoder seeks to the end to learn the size.
    if (to < 0 || to > size) return -1;
    s->at = static_cast<std::size_t>(to);
    return 0;
  }
  static long tell(void* self) { return static_cast<long>(static_cast<State*>(self)->at); }
};

ClipStream::ClipStream() : s_(std::make_unique<State>()) {}

ClipStream::~ClipStream() { close(); }

bool ClipStream::open(const std::vector<unsigned char>& bytes, OggInfo& info) {
  close();
  s_->bytes = &bytes;
  s_->at = 0;
  const ov_callbacks io{&State::read, &State::seek, nullptr, &State::tell};
  // The decoder keeps the State pointer for its callbacks, which stays valid because State lives
  // on the heap. The null close callback leaves the bytes to their owner.
  if (ov_open_callbacks(s_.get(), &s_->vf, nullptr, 0, io) != 0) return false;
  s_->open = true;
  std::string why;
  return oggInfo(s_->vf, info, why);
}

void ClipStream::close() {
  if (s_->open) ov_clear(&s_->vf);
  s_->open = false;
  // pcm_ points into the decoder's own memory, which ov_clear has just freed.
  pcm_ = nullptr;
  at_ = count_ = 0;
}

bool ClipStream::seek(std::int64_t frame) {
  // Samples decoded before the jump are dropped first, so the next read has to refill from the new
  // position.
  at_ = count_ = 0;
  return s_->open && ov_pcm_seek(&s_->vf, frame) == 0;
}

bool ClipStream::refill() {
  if (!s_->open) return false;
  float** channels = nullptr;
  int section = 0;
  const long n = ov_read_float(&s_->vf, &channels, 1024, &section);
  // Zero is the end of the clip and a negative value a decoding error; both simply yield no more
  // samples.
  if (n <= 0) return false;
  // Takes the first channel without copying; the block holds up to 1024 samples and is valid until
  // the next decoder call.
  pcm_ = channels[0];
  at_ = 0;
  count_ = n;
  return true;
}

}  // namespace derrick
