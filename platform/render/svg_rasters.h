#pragma once
// SvgRasters (a System of the renderer's): the scene's SVG pictures as files, read and sized once
// a scene, and their rasters on their way from the raster pool. The renderer asks for every
// raster a frame needs before it draws the first, so the pool makes them side by side; then it
// takes them in drawing order, waiting only for those not made yet. The window asks for the first
// scene's while its renderer is still starting. A new scene drops what the old one asked for.
// A raster is asked for whole (all its pieces) or one tile at a time: a picture much larger than
// the view is made only where it shows.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/render/raster_pool.h"

namespace derrick {

struct SvgFile {
  std::shared_ptr<const std::string> svg;  // the text; null when it cannot be read
  Vec2 natural{};                          // SVG pixels
  std::string why;                         // what is wrong with it; empty when it can be drawn
  // One translucent colour over its whole frame: drawn as a filled rectangle of this colour (RGBA,
  // as the rasteriser makes it), never rasterised.
  bool shade = false;
  std::array<std::uint8_t, 4> shadeColour{};
  bool cuts = true;  // its parts rasterise as those parts of the whole (cutsCleanly): it may go in tiles
};

// One texture's worth of a raster: the part of the picture, its size and its pixels.
struct RasterPiece {
  SvgPart part{};
  int width = 0, height = 0;
  RasterResult pixels{};
  // A tile: the piece of the whole raster it is cut from, and its top left pixel in that piece.
  int piece = 0, x = 0, y = 0;
};

// The most pixels of one side of a piece, and of a whole raster.
inline constexpr int kMaxRasterSide = 4096;
inline constexpr long kMaxRasterPixels = long(kMaxRasterSide) * kMaxRasterSide;
// The most pixels of one side of a tile.
inline constexpr int kRasterTileSide = 256;
// Asks for a whole raster rather than one of its tiles.
inline constexpr int kWholeRaster = -1;

// The pieces of a width × height raster, at most `side` pixels a side, meeting on whole pixels.
std::vector<RasterPiece> rasterPieces(int width, int height, int side);
// The same raster cut finer: each of its pieces cut into tiles of at most kRasterTileSide pixels a
// side, so a tile's pixels are where the whole raster has them.
std::vector<RasterPiece> rasterTiles(int width, int height, int side);

// The raster of a picture of `natural` SVG pixels at `ppu` screen pixels per scene unit: a
// little past its exact size (so a sprite at that scale goes pixel for pixel), and made smaller
// beyond kMaxRasterPixels, or beyond `mostSide` a side when that is not 0 (a picture that cannot
// go in pieces).
void rasterSize(Vec2 natural, float ppu, int& width, int& height, int mostSide = 0);

class SvgRasters : public System {
 public:
  explicit SvgRasters(World& world);

  // The picture at a data-folder path; its `why` says what keeps it from being drawn.
  const SvgFile& file(const std::string& path);
  // Starts making the picture's raster of width × height, in pieces at most `side` pixels a side,
  // or only its tile `tile` (of rasterTiles), unless it is on its way already. Asking for another
  // size of the same picture drops what was asked at this one.
  void request(const std::string& path, int width, int height, int side, bool argbCopy,
               RasterPool::Urgency urgency, int tile = kWholeRaster);
  // That raster's pieces (or its one tile), waited for or made now; empty when the picture does
  // not rasterise.
  std::vector<RasterPiece> take(const std::string& path, int width, int height, int side, bool argbCopy,
                                int tile = kWholeRaster);
  // What was asked and is no longer wanted: dropped, its pixels freed if made.
  void forget(const std::string& path, int width, int height, int side, bool argbCopy, int tile);

  // The pixels asked for and not taken yet.
  [[nodiscard]] long pixelsAsked() const;

  void sceneEnding() override;
  [[nodiscard]] RasterPool& pool() { return pool_; }

 private:
  using Key = std::tuple<std::string, int, int, int, bool, int>;
  struct Pending {
    std::vector<RasterPiece> pieces;
    std::vector<RasterPool::Handle> jobs;
  };
  void drop(Pending& p);

  World& world_;
  RasterPool pool_;
  std::unordered_map<std::string, SvgFile> files_;
  std::map<Key, Pending> pending_;
};

}  // namespace derrick
