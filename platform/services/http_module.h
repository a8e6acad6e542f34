#pragma once
// What the game and its HTTP module (derrick-http.so, http_curl.cpp) agree on: the module's file
// name and the one function it exports, which makes a transport or says in `why` why it cannot.

#include <cstddef>

namespace derrick {

class HttpTransport;

inline constexpr const char* kHttpModuleFile = "derrick-http.so";
inline constexpr const char* kMakeHttpTransport = "derrick_make_http_transport";

// A new transport the caller owns, or null with a line in `why` (at most `size` bytes).
using MakeHttpTransport = HttpTransport*(char* why, std::size_t size);

}  // namespace derrick
