/*
 * Reads just enough of an SVG's text to size it, classify it and rasterise a chosen part, leaving
 * the drawing itself to SDL_image. A small hand-written scanner finds the root tag and its
 * attributes, which point back into the caller's text and carry offsets, so nothing is copied
 * until a new root is spliced in. The size in pixels comes first, since rasterising takes it as
 * the fallback for a missing view box. Two yes-or-no tests look at the content: one for a picture
 * that is a single filled rectangle, one for percentages that would shift when only a part is
 * drawn.
 */
#include "platform/render/svg.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/parse_number.h"

namespace derrick {

namespace {

// The four characters XML counts as white space; unlike isspace, the answer does not depend on the
// locale.
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "12.5", "12.5px", "3in": SVG pixels at 96 per inch; nothing for %, em and the like.
std::optional<float> length(std::string_view v) {
  while (!v.empty() && space(v.front())) v.remove_prefix(1);
  while (!v.empty() && space(v.back())) v.remove_suffix(1);
  float x = 0;
  auto [end, ec] = parseFloat(v.data(), v.data() + v.size(), x);
  // Written as a negation so that NaN is refused along with zero and negative lengths.
  if (ec != std::errc() || !(x > 0)) return std::nullopt;
  // The unit is whatever follows the number, compared whole: "3in" gives 288 and "12pt" gives 16,
  // while "12 px" fails because its unit begins with a space.
  std::string_view unit(end, static_cast<std::size_t>(v.data() + v.size() - end));
  if (unit.empty() || unit == "px") return x;
  if (unit == "pt") return x * 96.0f / 72.0f;
  if (unit == "pc") return x * 16.0f;
  if (unit == "mm") return x * 96.0f / 25.4f;
  if (unit == "cm") return x * 96.0f / 2.54f;
  if (unit == "in") return x * 96.0f;
  return std::nullopt;
}

// "min-x min-y width height", with an area.
std::optional<std::array<float, 4>> viewBox(std::string_view v) {
  std::array<float, 4> n{};
  const char* p = v.data();
  const char* end = v.data() + v.size();
  // Numbers may be parted by spaces, commas or both; fewer than four readable ones refuse the
  // whole box, and text after the fourth is ignored.
  for (float& x : n) {
    while (p < end && (space(*p) || *p == ',')) ++p;
    auto [next, ec] = parseFloat(p, end, x);
    if (ec != std::errc()) return std::nullopt;
    p = next;
  }
  if (!(n[2] > 0 && n[3] > 0)) return std::nullopt;
  return n;
}

// The views point into the scanned text, so an Attribute is valid only while that text lives.
struct Attribute {
  std::string_view name, value;
  std::size_t begin = 0, end = 0;  // the whole name="value" in the text
};

// The root element's attributes and where its tag ends; false, with why, when there is none.
bool rootTag(std::string_view text, std::vector<Attribute>& attributes, std::size_t& nameEnd,
             std::string& why) {
  // The root element: the first "<svg" that is a whole tag name.
  std::size_t at = 0;
  for (;;) {
    at = text.find("<svg", at);
    if (at == std::string_view::npos) {
      why = "not an SVG picture (no <svg> element)";
      return false;
    }
    // Tells the root from a longer name that merely starts with "svg"; at the end of the text the
    // zero character matches none of the accepted endings.
    char next = at + 4 < text.size() ? text[at + 4] : '\0';
    if (space(next) || next == '>' || next == '/') break;
    at += 4;
  }
  const std::size_t close = text.find('>', at);
  if (close == std::string_view::npos) {
    why = "not an SVG picture (its <svg> element never ends)";
    return false;
  }
  nameEnd = at + 4;
  std::size_t i = nameEnd;
  while (i < close) {
    while (i < close && space(text[i])) ++i;
    const std::size_t nameStart = i;
    while (i < close && text[i] != '=' && !space(text[i])) ++i;
    std::string_view name = text.substr(nameStart, i - nameStart);
    while (i < close && space(text[i])) ++i;
    if (i >= close || text[i] != '=') {
      ++i;
      continue;
    }
    ++i;
    while (i < close && space(text[i])) ++i;
    // An unquoted or unclosed value stops the scan, but the attributes read so far are kept and
    // the tag still counts as found.
    if (i >= close || (text[i] != '"' && text[i] != '\'')) break;
    const char quote = text[i++];
    const std::size_t valueEnd = text.find(quote, i);
    if (valueEnd == std::string_view::npos || valueEnd > close) break;
    // Attributes are added in text order with the offsets of the whole name="value", which
    // rasteriseSvg needs to cut them out again.
    attributes.push_back({name, text.substr(i, valueEnd - i), nameStart, valueEnd + 1});
    i = valueEnd + 1;
  }
  return true;
}

// The attributes of the tag that starts at `at` ('<'), and where it ends (past '>').
bool tagAttributes(std::string_view text, std::size_t at, std::vector<Attribute>& out, std::size_t& end) {
  std::size_t i = at + 1;
  while (i < text.size() && !space(text[i]) && text[i] != '/' && text[i] != '>') ++i;
  for (;;) {
    while (i < text.size() && space(text[i])) ++i;
    if (i >= text.size()) return false;
    if (text[i] == '>' || text[i] == '/') break;
    const std::size_t nameStart = i;
    while (i < text.size() && text[i] != '=' && !space(text[i]) && text[i] != '>') ++i;
    const std::string_view name = text.substr(nameStart, i - nameStart);
    while (i < text.size() && space(text[i])) ++i;
    // Stricter than rootTag: a name without a quoted value makes the whole tag unreadable.
    // Attributes already appended stay in the output, so callers must heed the result.
    if (i + 1 >= text.size() || text[i] != '=') return false;
    ++i;
    while (i < text.size() && space(text[i])) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return false;
    const char quote = text[i++];
    const std::size_t valueEnd = text.find(quote, i);
    if (valueEnd == std::string_view::npos) return false;
    out.push_back({name, text.substr(i, valueEnd - i), nameStart, valueEnd + 1});
    i = valueEnd + 1;
  }
  const std::size_t close = text.find('>', i);
  if (close == std::string_view::npos) return false;
  end = close + 1;
  return true;
}

// Past white space and comments from `at`.
std::size_t skipBlank(std::string_view text, std::size_t at) {
  for (;;) {
    while (at < text.size() && space(text[at])) ++at;
    if (text.substr(at, 4) != "<!--") return at;
    const std::size_t end = text.find("-->", at + 4);
    // A comment that never closes swallows the rest. The result never exceeds the text's size,
    // which keeps the callers' substr from throwing.
    if (end == std::string_view::npos) return text.size();
    at = end + 3;
  }
}

// The character after the name must end it, so "<rectangle" does not pass for "<rect".
bool startsTag(std::string_view text, std::size_t at, std::string_view name) {
  if (text.substr(at, name.size() + 1) != std::string("<").append(name)) return false;
  const char next = at + name.size() + 1 < text.size() ? text[at + name.size() + 1] : '\0';
  return space(next) || next == '/' || next == '>';
}

}  // namespace

// Accepts only a root holding one self-closed rect that covers the view box exactly. Anything
// unrecognised answers false, so a new attribute must be added here before pictures using it can
// qualify.
bool plainRectangle(std::string_view text) {
  std::vector<Attribute> root;
  std::size_t nameEnd = 0;
  std::string why;
  if (!rootTag(text, root, nameEnd, why)) return false;
  Vec2 natural{};
  if (!svgSize(text, natural, why)) return false;
  // Without a readable view box, user units are pixels and the box is the natural size from the
  // origin.
  std::array<float, 4> box{0, 0, natural.x, natural.y};
  for (const Attribute& a : root) {
    if (a.name == "viewBox") {
      if (auto b = viewBox(a.value)) box = *b;
    } else if (a.name != "width" && a.name != "height" && a.name != "xmlns" && a.name != "version") {
      return false;  // a root that styles or transforms its content
    }
  }
  std::size_t at = skipBlank(text, text.find('>', nameEnd) + 1);
  if (!startsTag(text, at, "rect")) return false;
  std::vector<Attribute> rect;
  std::size_t end = 0;
  if (!tagAttributes(text, at, rect, end) || text.substr(end - 2, 2) != "/>") return false;
  // Unlike length(), this takes zero and negative values, as x and y need, and no unit but px; the
  // whole value must be used up.
  auto number = [](std::string_view v, float& out) {
    while (!v.empty() && space(v.front())) v.remove_prefix(1);
    while (!v.empty() && space(v.back())) v.remove_suffix(1);
    if (v.ends_with("px")) v.remove_suffix(2);
    auto [p, ec] = parseFloat(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && p == v.data() + v.size();
  };
  // Minus one can never equal a box side, which is positive, so a rect lacking width or height
  // fails the comparison below.
  float x = 0, y = 0, w = -1, h = -1;
  bool filled = false;
  for (const Attribute& a : rect) {
    bool good = true;
    if (a.name == "x") good = number(a.value, x);
    else if (a.name == "y") good = number(a.value, y);
    else if (a.name == "width") good = a.value == "100%" ? (w = box[2], true) : number(a.value, w);
    else if (a.name == "height") good = a.value == "100%" ? (h = box[3], true) : number(a.value, h);
    else if (a.name == "fill") filled = true;
    else if (a.name == "stroke") good = a.value == "none";
    else if (a.name != "opacity" && a.name != "fill-opacity") good = false;
    if (!good) return false;
  }
  if (!filled || x != box[0] || y != box[1] || w != box[2] || h != box[3]) return false;
  at = skipBlank(text, end);
  // Only white space and comments may follow the rect and the closing root tag; a second shape
  // would make the answer false.
  return text.substr(at, 6) == "</svg>" && skipBlank(text, at + 6) == text.size();
}

// Percentages resolve against the view box, which rasteriseSvg replaces with the part's:
// width="100%" would mean the part's width, not the picture's. One such value anywhere makes the
// answer false.
bool cutsCleanly(std::string_view text) {
  std::vector<Attribute> attributes;
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    // Closing tags, comments and declarations are passed over, but the search resumes just inside
    // them, so an element in a comment is judged too.
    if (at + 1 >= text.size() || text[at + 1] == '/' || text[at + 1] == '!' || text[at + 1] == '?') continue;
    std::size_t nameEnd = at + 1;
    while (nameEnd < text.size() && !space(text[nameEnd]) && text[nameEnd] != '/' && text[nameEnd] != '>')
      ++nameEnd;
    const std::string_view name = text.substr(at + 1, nameEnd - at - 1);
    attributes.clear();
    std::size_t end = 0;
    if (!tagAttributes(text, at, attributes, end)) continue;
    const bool gradient = name == "linearGradient" || name == "radialGradient" || name == "stop";
    bool ofUserSpace = false;
    for (const Attribute& a : attributes)
      ofUserSpace |= a.name == "gradientUnits" && a.value == "userSpaceOnUse";
    // Gradient percentages are by default fractions of the painted shape's own bounds, which
    // cutting leaves alone; with userSpaceOnUse they follow the view box. A stop's offset is a
    // fraction along the gradient either way.
    if (gradient && !ofUserSpace) continue;
    for (const Attribute& a : attributes)
      if (a.name != "offset" && a.value.find('%') != std::string_view::npos) return false;
  }
  return true;
}

// Stated width and height win, and the view box fills in what is absent or unreadable, such as
// width="100%". On failure size is left untouched and why holds the reason.
bool svgSize(std::string_view text, Vec2& size, std::string& why) {
  std::vector<Attribute> attributes;
  std::size_t nameEnd = 0;
  if (!rootTag(text, attributes, nameEnd, why)) return false;
  std::optional<float> width, height;
  std::optional<std::array<float, 4>> box;
  for (const Attribute& a : attributes) {
    if (a.name == "width") width = length(a.value);
    else if (a.name == "height") height = length(a.value);
    else if (a.name == "viewBox") box = viewBox(a.value);
  }
  if (width && height) {
    size = {*width, *height};
  } else if (box) {
    // One stated side scales the other by the view box.
    const float bw = (*box)[2], bh = (*box)[3];
    // With width="200" and a view box of 100 by 50, the height becomes 200 * 50 / 100 = 100.
    if (width) size = {*width, *width * bh / bw};
    else if (height) size = {*height * bw / bh, *height};
    else size = {bw, bh};
  } else {
    why = "states no size (give the <svg> element width and height, or a viewBox)";
    return false;
  }
  return true;
}

// The part's edges are fractions of the view box, 0 to 1 spanning the whole picture. Returns null
// on failure; otherwise the surface is the caller's to free.
SDL_Surface* rasteriseSvg(std::string_view text, Vec2 natural, SvgPart part, int width, int height) {
  // SDL_image draws at one scale that keeps the picture's aspect. Restating the root's size as
  // the surface's, its view box as the part, and the aspect as free makes that scale exact.
  std::vector<Attribute> attributes;
  std::size_t nameEnd = 0;
  std::string why;
  if (!rootTag(text, attributes, nameEnd, why)) return nullptr;
  std::array<float, 4> box{0, 0, natural.x, natural.y};  // no view box: user units are pixels
  for (const Attribute& a : attributes)
    if (a.name == "viewBox")
      if (auto b = viewBox(a.value)) box = *b;
  // Room enough: about 60 fixed characters, two ints of up to 11 and four numbers of up to 16 come
  // to under 150. Left 0.5 and right 1 of a box "0 0 200 100", at full height, give the view box
  // "100 0 100 100".
  char root[192];
  std::snprintf(root, sizeof root,
                " width=\"%d\" height=\"%d\" viewBox=\"%.9g %.9g %.9g %.9g\" preserveAspectRatio=\"none\"",
                width, height, box[0] + part.left * box[2], box[1] + part.top * box[3],
                (part.right - part.left) * box[2], (part.bottom - part.top) * box[3]);
  std::string svg;
  svg.reserve(text.size() + sizeof root);
  svg.append(text.substr(0, nameEnd)).append(root);
  // Copies the text between the attributes being replaced. The old ones must go, because a
  // repeated attribute is malformed XML; the walk relies on their being in text order.
  std::size_t from = nameEnd;
  for (const Attribute& a : attributes) {
    if (a.name != "width" && a.name != "height" && a.name != "viewBox" && a.name != "preserveAspectRatio")
      continue;
    svg.append(text.substr(from, a.begin - from));
    from = a.end;
  }
  svg.append(text.substr(from));
  // The stream reads svg's own memory without copying, so svg must stay unchanged until the load
  // is done. The loader does not close the stream, hence the explicit close.
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return s;
}

}  // namespace derrick
