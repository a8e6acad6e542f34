#pragma once
// SvgRasters (a System of the renderer's): the scene's SVG pictures as files, read and sized once
// a scene, and their rasters on their way from the raster pool. The renderer asks for every
// raster a frame needs before it draws the first, so the pool makes them side by side; then it
// takes them in drawing order, waiting only for those not made yet. The window asks for the first
// scene's while its renderer is still starting. A new scene drops what the old one asked for.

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
};

// One texture's worth of a raster: the part of the picture, its size and its pixels.
struct RasterPiece {
  SvgPart part{};
  int width = 0, height = 0;
  RasterResult pixels{};
};

// The most pixels of one side of a piece, and of a whole raster.
inline constexpr int kMaxRasterSide = 4096;
inline constexpr long kMaxRasterPixels = long(kMaxRasterSide) * kMaxRasterSide;

// The raster of a picture of `natural` SVG pixels at `ppu` screen pixels per scene unit: a
// little past its exact size (so a sprite at that scale goes pixel for pixel), and made smaller
// beyond kMaxRasterPixels.
void rasterSize(Vec2 natural, float ppu, int& width, int& height);

class SvgRasters : public System {
 public:
  explicit SvgRasters(World& world);

  // The picture at a data-folder path; its `why` says what keeps it from being drawn.
  const SvgFile& file(const std::string& path);
  // Starts making the picture's raster of width × height, in pieces at most `side` pixels a side,
  // unless it is on its way already. Asking for another size of the same picture drops this one.
  void request(const std::string& path, int width, int height, int side, bool argbCopy,
               RasterPool::Urgency urgency);
  // That raster's pieces, waited for or made now; empty when the picture does not rasterise.
  std::vector<RasterPiece> take(const std::string& path, int width, int height, int side, bool argbCopy);

  void sceneEnding() override;
  [[nodiscard]] RasterPool& pool() { return pool_; }

 private:
  using Key = std::tuple<std::string, int, int, int, bool>;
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
