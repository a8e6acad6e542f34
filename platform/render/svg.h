#pragma once
// SVG helpers of the renderer: the size a picture gives itself, and rasterising it by SDL_image.

#include <string>
#include <string_view>

#include "platform/core/math.h"

struct SDL_Surface;

namespace derrick {

// The size the file's <svg> element states, in SVG pixels: its width and height (px, or
// pt/pc/mm/cm/in at 96 per inch), else its viewBox's. False, with why, when there is no <svg>
// element or it states no size.
bool svgSize(std::string_view text, Vec2& size, std::string& why);

// The picture drawn into a new surface of about width × height pixels; nullptr when SDL_image
// cannot parse it. The caller frees the surface.
SDL_Surface* rasteriseSvg(const std::string& text, int width, int height);

}  // namespace derrick
