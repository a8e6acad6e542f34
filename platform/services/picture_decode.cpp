/*
 * Turns the bytes of a PNG or JPEG into RGBA pixels, or into a line that says why not. The
 * signature picks one of two small parsers, which read the claimed size straight from the bytes,
 * and decodePicture holds that size against the limit. After decoding, the surface must have the
 * claimed size; it is then converted and copied into the Picture. A null type in Header marks a
 * refusal, with its reason in error.
 */
#include "platform/services/picture_decode.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include <SDL.h>
#include <SDL_image.h>

namespace derrick {

namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Header {
  const char* type = nullptr;  // SDL_image's name of the format
  long width = 0, height = 0;
  std::string error;
};

std::uint32_t be32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint32_t be16(const unsigned char* p) { return std::uint32_t(p[0]) << 8 | p[1]; }

// 33 bytes are the signature (8), the chunk's length (4) and type (4), its 13 bytes of data and
// its checksum (4), so the reads at 16 and 20 stay inside the file.
Header pngHeader(const unsigned char* b, std::size_t n) {
  // The first chunk of a PNG is its 13-byte IHDR: width and height lead it.
  if (n < 33 || be32(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0)
    return {nullptr, 0, 0, "a PNG without its header chunk"};
  return {"PNG", static_cast<long>(be32(b + 16)), static_cast<long>(be32(b + 20)), {}};
}

// C4, C8 and CC lie in the frame range but start no frame: Huffman tables, a reserved marker and
// arithmetic coding settings.
bool isFrameMarker(unsigned m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

Header jpegHeader(const unsigned char* b, std::size_t n) {
  int scans = 0;
  // Counts the byte pair FF DA anywhere, so one inside a segment, such as an embedded thumbnail's,
  // counts too.
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xDA) ++scans;
  if (scans > kMaxJpegScans)
    return {nullptr, 0, 0,
            "a JPEG of " + std::to_string(scans) + " scans (at most " + std::to_string(kMaxJpegScans) +
                " are decoded)"};
  // Marker segments up to the frame header, which holds the size.
  std::size_t at = 2;
  while (at < n) {
    if (b[at] != 0xFF) return {nullptr, 0, 0, "a JPEG whose segments do not follow one another"};
    while (at < n && b[at] == 0xFF) ++at;  // fill bytes
    if (at >= n) break;
    const unsigned marker = b[at++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) break;  // the image ends or its data starts: no frame yet
    if (at + 2 > n) break;
    // The length includes its own two bytes but not the marker, so adding it to `at` lands on the
    // next marker.
    const std::size_t length = be16(b + at);
    if (length < 2 || at + length > n) break;
    if (isFrameMarker(marker)) {
      if (length < 8) break;
      // After the length come one byte of precision, then height, then width: bytes 3-4 and 5-6,
      // within the 8 required above.
      return {"JPG", static_cast<long>(be16(b + at + 5)), static_cast<long>(be16(b + at + 3)), {}};
    }
    at += length;
  }
  return {nullptr, 0, 0, "a JPEG without a frame header"};
}

Header header(std::string_view bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  if (n >= sizeof kPngSignature && std::memcmp(b, kPngSignature, sizeof kPngSignature) == 0)
    return pngHeader(b, n);
  if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return jpegHeader(b, n);
  return {nullptr, 0, 0, "neither a PNG nor a JPEG file"};
}

}  // namespace

DecodedPicture decodePicture(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX))
    return {std::nullopt, "picture: the file is too large"};
  Header h = header(bytes);
  if (!h.type) return {std::nullopt, "picture: " + h.error};
  const std::string size = std::to_string(h.width) + " x " + std::to_string(h.height);
  if (h.width < 1 || h.height < 1 || h.width > kMaxPictureSide || h.height > kMaxPictureSide)
    return {std::nullopt, "picture: " + size + " pixels (at most " + std::to_string(kMaxPictureSide) +
                              " a side are shown)"};

  // Runs once, on the first picture that gets this far; its outcome is ignored because a missing
  // decoder shows up as a failed load below.
  static const bool started = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
  (void)started;
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL_image close the stream, whether or not it decodes.
  SDL_Surface* decoded = in ? IMG_LoadTyped_RW(in, 1, h.type) : nullptr;
  if (!decoded)
    return {std::nullopt,
            std::string("picture: the ") + h.type + " does not decode (" + IMG_GetError() + ")"};
  if (decoded->w != h.width || decoded->h != h.height) {
    SDL_FreeSurface(decoded);
    return {std::nullopt, "picture: the " + std::string(h.type) + " is not the " + size + " its header says"};
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) return {std::nullopt, std::string("picture: cannot convert it (") + SDL_GetError() + ")"};

  Picture p;
  p.width = rgba->w;
  p.height = rgba->h;
  p.rgba.resize(static_cast<std::size_t>(p.width) * p.height * 4);
  SDL_LockSurface(rgba);
  // Row by row, since a surface's pitch may exceed width * 4 while the Picture's rows have no
  // padding.
  for (int y = 0; y < p.height; ++y)
    std::memcpy(p.rgba.data() + static_cast<std::size_t>(y) * p.width * 4,
                static_cast<const unsigned char*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(p.width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return {std::move(p), {}};
}

}  // namespace derrick
