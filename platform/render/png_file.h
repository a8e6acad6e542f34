#pragma once
// A frame (an RGBA32 surface) encoded as PNG in memory, for screenshots. The desktop writes it
// with libpng at zlib's fastest level and one fixed row filter: a screenshot is read by tests and
// people, never shipped, and the default settings spent a quarter of a screenshot-heavy run
// squeezing it. The browser build encodes through SDL_image (browser_png_file.cpp).

#include <string>

struct SDL_Surface;

namespace derrick {

// Appends the PNG file of the surface to `out`; false, with why, when it cannot.
bool encodePng(SDL_Surface* frame, std::string& out, std::string& why);

}  // namespace derrick
