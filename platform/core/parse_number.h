#pragma once
// Floats from text under std::from_chars' rules: no leading space or '+', a decimal or
// scientific number, "inf", "infinity" or "nan", the end of what was read in `ptr`. The
// browser's C++ library has no float from_chars yet; there the same rules are kept by hand.

#include <charconv>

namespace derrick {

std::from_chars_result parseFloat(const char* first, const char* last, float& out);

// The hand-kept rules, built everywhere so the desktop tests hold them to std::from_chars.
std::from_chars_result parseFloatByHand(const char* first, const char* last, float& out);

}  // namespace derrick
