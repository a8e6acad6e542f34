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

// True when the picture is one rectangle in one colour over its whole frame, with no outline and
// no turn: a shade, which the renderer draws as a filled rectangle instead of a raster.
bool plainRectangle(std::string_view text);

// True when any part of the picture rasterises as that part of the whole: it has no length in
// percent of its view (SDL_image's rasteriser would take it of the part's), outside gradients,
// whose percents are of the shape they fill.
bool cutsCleanly(std::string_view text);

// A part of a picture, in fractions of its width and height from its top left corner.
struct SvgPart {
  float left = 0, top = 0, right = 1, bottom = 1;
};

// The part of the picture stretched over a new surface of exactly width × height pixels, so
// its edges fall on whole pixels (tiles meet without a half-covered seam) and a wide picture
// can go in pieces. `natural` is svgSize's answer. nullptr when SDL_image cannot parse it; the
// caller frees the surface.
SDL_Surface* rasteriseSvg(std::string_view text, Vec2 natural, SvgPart part, int width, int height);

}  // namespace derrick
