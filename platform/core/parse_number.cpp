#include "platform/core/parse_number.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace derrick {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// How many characters at p start with the word, whatever their case (0 when they do not).
std::size_t word(const char* p, const char* last, const char* w) {
  std::size_t n = 0;
  for (; w[n]; ++n)
    if (p + n >= last || lower(p[n]) != w[n]) return 0;
  return n;
}

// The length of the longest number from_chars would read at p, or 0.
std::size_t numberLength(const char* first, const char* last) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  if (std::size_t n = word(p, last, "infinity"); n) return static_cast<std::size_t>(p + n - first);
  if (std::size_t n = word(p, last, "inf"); n) return static_cast<std::size_t>(p + n - first);
  if (std::size_t n = word(p, last, "nan"); n) {
    p += n;
    // "nan(chars)" takes its parentheses only when they close.
    const char* q = p;
    if (q < last && *q == '(') {
      ++q;
      while (q < last && (digit(*q) || (lower(*q) >= 'a' && lower(*q) <= 'z') || *q == '_')) ++q;
      if (q < last && *q == ')') p = q + 1;
    }
    return static_cast<std::size_t>(p - first);
  }
  bool digits = false;
  while (p < last && digit(*p)) ++p, digits = true;
  if (p < last && *p == '.') {
    ++p;
    while (p < last && digit(*p)) ++p, digits = true;
  }
  if (!digits) return 0;
  if (p < last && lower(*p) == 'e') {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    if (q < last && digit(*q)) {
      while (q < last && digit(*q)) ++q;
      p = q;
    }
  }
  return static_cast<std::size_t>(p - first);
}

}  // namespace

std::from_chars_result parseFloatByHand(const char* first, const char* last, float& out) {
  const std::size_t length = numberLength(first, last);
  if (length == 0) return {first, std::errc::invalid_argument};
  // strtof reads the same text here (the game never changes the C locale's decimal point).
  const std::string text(first, length);
  errno = 0;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (errno == ERANGE) return {first + length, std::errc::result_out_of_range};
  out = value;
  return {first + length, std::errc()};
}

std::from_chars_result parseFloat(const char* first, const char* last, float& out) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return std::from_chars(first, last, out);
#else
  return parseFloatByHand(first, last, out);
#endif
}

}  // namespace derrick
