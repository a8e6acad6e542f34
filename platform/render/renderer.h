#pragma once
// Renderer: draws the world with an SDL renderer: the window's, or a software one on a surface
// for screenshots. Both run this same code, so a screenshot shows what the window shows.
//
// A frame: the screen in the bar colour, the camera's letterboxed view in its background
// colour, then every live Sprite, Text and ParticleEmitter of active objects, lowest sorting
// order first; ties keep the order their objects were made in. Each sprite is its picture's
// quad through the object's full world transform (turns, negative scales, parents, skew),
// tinted by its colour (alpha included); clip, tile size and texture offset shape it by
// texture coordinates, split into several quads where a tile or an offset wraps.
//
// Pictures are rasterised by SDL_image at the size the screen needs (SVG size × pixels per
// scene unit / 100), kept for the scene, and redone when the pixels per unit have moved by more
// than a quarter (a resized window, a zooming camera). A frame asks the raster pool for all it
// needs before it draws, so they are made side by side; a sprite that is off screen or fully
// transparent is not rasterised until it shows (one close to the view, or transparent on it, is
// made ahead, when nothing waits). A picture much larger than the view is made in tiles, only
// those near the view; the others are given back. A shade (one translucent colour over its whole
// picture) is a filled rectangle. A picture that is missing or does not parse is a data fault: one warning
// per scene in play, a failure in strict mode; it draws nothing. Only SVG files inside the game's data folder
// are read.

#include <filesystem>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/world.h"

struct SDL_Renderer;

namespace derrick {

class Renderer {
 public:
  // The target stays the caller's and must outlive this renderer. Opens the text font: throws
  // std::runtime_error when it is not installed.
  Renderer(World& world, SDL_Renderer* target);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the current frame; the caller presents it.
  void draw();

  // Pictures and texts rasterised since this renderer began (tests and benchmarks watch it); a
  // picture made in tiles counts once for each size it is made at, however many tiles.
  [[nodiscard]] int rasterisations() const;
  // The pictures' tiles held now, and the pixels of every picture's raster held now (whole ones,
  // tiles and particles).
  [[nodiscard]] int liveTiles() const;
  [[nodiscard]] long liveRasterPixels() const;
  // Whether a picture much larger than the view is made in tiles, only where it shows (the
  // default); off, every picture is made whole, as a comparison draws it.
  void setTiles(bool on);

  static constexpr Color kBars{0.18f, 0.21f, 0.27f, 1};  // the letterbox: a soft dark blue-grey

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Starts making the rasters of the pictures the current scene shows first at the Display's size,
// on the raster pool, so that they are being made while the window and its renderer start; the
// first frame then takes them as they are ready.
void prepareFirstFrame(World& world);

// The font of every text: SIL Andika, as fonts/Andika-Regular.ttf in the data folder (the
// browser's data has it there), else from Debian's fonts-sil-andika. Throws std::runtime_error
// naming the file and the package when there is none.
[[nodiscard]] std::filesystem::path textFont(const std::filesystem::path& dataDir);

}  // namespace derrick
