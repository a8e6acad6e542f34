#pragma once
// Pictures from memory: a downloaded PNG or JPEG file decoded by SDL_image into a Picture that an
// image element can show. Nothing is handed to the decoder before its signature and its header
// have been checked, so a file that claims 100000 × 100000 pixels costs nothing.

#include <optional>
#include <string>
#include <string_view>

#include "platform/render/picture.h"

namespace derrick {

inline constexpr int kMaxPictureSide = 2048;
// Progressive JPEGs are decoded scan by scan; a file of thousands of tiny scans would hold the
// frame for seconds. Real ones have about ten.
inline constexpr int kMaxJpegScans = 64;

struct DecodedPicture {
  std::optional<Picture> picture;  // set when the file was decoded
  std::string error;               // else why not, in plain words
};

// Decodes a PNG or JPEG of at most kMaxPictureSide pixels a side.
[[nodiscard]] DecodedPicture decodePicture(std::string_view bytes);

}  // namespace derrick
