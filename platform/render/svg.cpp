#include "platform/render/svg.h"

#include <cctype>
#include <charconv>
#include <optional>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/parse_number.h"

namespace derrick {

namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "12.5", "12.5px", "3in": SVG pixels at 96 per inch; nothing for %, em and the like.
std::optional<float> length(std::string_view v) {
  while (!v.empty() && space(v.front())) v.remove_prefix(1);
  while (!v.empty() && space(v.back())) v.remove_suffix(1);
  float x = 0;
  auto [end, ec] = parseFloat(v.data(), v.data() + v.size(), x);
  if (ec != std::errc() || !(x > 0)) return std::nullopt;
  std::string_view unit(end, static_cast<std::size_t>(v.data() + v.size() - end));
  if (unit.empty() || unit == "px") return x;
  if (unit == "pt") return x * 96.0f / 72.0f;
  if (unit == "pc") return x * 16.0f;
  if (unit == "mm") return x * 96.0f / 25.4f;
  if (unit == "cm") return x * 96.0f / 2.54f;
  if (unit == "in") return x * 96.0f;
  return std::nullopt;
}

// The third and fourth numbers of "min-x min-y width height".
std::optional<Vec2> viewBoxSize(std::string_view v) {
  float n[4];
  const char* p = v.data();
  const char* end = v.data() + v.size();
  for (float& x : n) {
    while (p < end && (space(*p) || *p == ',')) ++p;
    auto [next, ec] = parseFloat(p, end, x);
    if (ec != std::errc()) return std::nullopt;
    p = next;
  }
  if (!(n[2] > 0 && n[3] > 0)) return std::nullopt;
  return Vec2{n[2], n[3]};
}

}  // namespace

bool svgSize(std::string_view text, Vec2& size, std::string& why) {
  // The root element: the first "<svg" that is a whole tag name.
  std::size_t at = 0;
  for (;;) {
    at = text.find("<svg", at);
    if (at == std::string_view::npos) {
      why = "not an SVG picture (no <svg> element)";
      return false;
    }
    char next = at + 4 < text.size() ? text[at + 4] : '\0';
    if (space(next) || next == '>' || next == '/') break;
    at += 4;
  }
  const std::size_t close = text.find('>', at);
  if (close == std::string_view::npos) {
    why = "not an SVG picture (its <svg> element never ends)";
    return false;
  }
  std::string_view tag = text.substr(at + 4, close - at - 4);
  std::optional<float> width, height;
  std::optional<Vec2> box;
  std::size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && space(tag[i])) ++i;
    std::size_t nameStart = i;
    while (i < tag.size() && tag[i] != '=' && !space(tag[i])) ++i;
    std::string_view name = tag.substr(nameStart, i - nameStart);
    while (i < tag.size() && space(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') {
      ++i;
      continue;
    }
    ++i;
    while (i < tag.size() && space(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) break;
    const char quote = tag[i++];
    std::size_t valueEnd = tag.find(quote, i);
    if (valueEnd == std::string_view::npos) break;
    std::string_view value = tag.substr(i, valueEnd - i);
    i = valueEnd + 1;
    if (name == "width") width = length(value);
    else if (name == "height") height = length(value);
    else if (name == "viewBox") box = viewBoxSize(value);
  }
  if (width && height) {
    size = {*width, *height};
  } else if (box) {
    // One stated side scales the other by the view box.
    if (width) size = {*width, *width * box->y / box->x};
    else if (height) size = {*height * box->x / box->y, *height};
    else size = *box;
  } else {
    why = "states no size (give the <svg> element width and height, or a viewBox)";
    return false;
  }
  return true;
}

SDL_Surface* rasteriseSvg(const std::string& text, int width, int height) {
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return s;
}

}  // namespace derrick
