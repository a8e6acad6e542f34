#pragma once
// A decoded picture: what a downloaded image becomes before it is shown.

#include <cstdint>
#include <vector>

namespace derrick {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4 bytes, rows top to bottom
};

}  // namespace derrick
