/*
 * Turns picture paths into pieces of raster pixels. A path is read and judged once and kept in
 * files_; asking for a raster adds a Pending entry whose jobs run in the pool, and taking it moves
 * the pieces out with their pixels. Pieces and tiles come from one grid cutter, so the same size
 * and side give the same cuts and tile numbers each time. Ending the scene cancels the pending
 * jobs and empties both maps.
 */
#include "platform/render/svg_rasters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <SDL.h>

#include "platform/core/scene_file.h"
#include "platform/render/svg.h"
#include "platform/ui/pictures.h"

namespace derrick {

namespace {

// Added before rounding up, so a size that is already whole gains a pixel: 100 becomes 101, and so
// does 100.5.
constexpr float kRasterMargin = 0.05f;  // a raster runs this far past the picture's exact size

// Calls cell(x0, y0, x1, y1) for each cell of a width × height grid at most `side` a side,
// row by row, the cells meeting on whole pixels.
template <class Cell>
void cutGrid(int width, int height, int side, Cell&& cell) {
  // Rounded up: 600 pixels at 256 a side take 3 columns, cut at 0, 200, 400 and 600, so the cells
  // are near equal instead of leaving a narrow rest. `side` must be above 0; a width or height of
  // 0 gives no cells.
  const int columns = (width + side - 1) / side, rows = (height + side - 1) / side;
  auto cut = [](int k, int of, int total) { return static_cast<int>(static_cast<long>(k) * total / of); };
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i)
      cell(cut(i, columns, width), cut(j, rows, height), cut(i + 1, columns, width),
           cut(j + 1, rows, height));
}

RasterPiece pieceOf(int x0, int y0, int x1, int y1, int width, int height) {
  RasterPiece piece;
  piece.part = {static_cast<float>(x0) / static_cast<float>(width),
                static_cast<float>(y0) / static_cast<float>(height),
                static_cast<float>(x1) / static_cast<float>(width),
                static_cast<float>(y1) / static_cast<float>(height)};
  piece.width = x1 - x0, piece.height = y1 - y0;
  return piece;
}

// The colour the rasteriser gives a shade, read from a raster too small to cost anything.
bool shadeColour(const SvgFile& f, std::array<std::uint8_t, 4>& rgba) {
  SDL_Surface* s = rasteriseSvg(*f.svg, f.natural, {}, 4, 4);
  if (!s) return false;
  Uint32 px = 0;
  SDL_LockSurface(s);
  // One row down and 4 bytes along: the second pixel of the second row, away from the raster's
  // edge.
  std::memcpy(&px, static_cast<const Uint8*>(s->pixels) + s->pitch + 4, sizeof px);
  SDL_UnlockSurface(s);
  SDL_GetRGBA(px, s->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace

std::vector<RasterPiece> rasterPieces(int width, int height, int side) {
  std::vector<RasterPiece> pieces;
  cutGrid(width, height, side,
          [&](int x0, int y0, int x1, int y1) { pieces.push_back(pieceOf(x0, y0, x1, y1, width, height)); });
  return pieces;
}

std::vector<RasterPiece> rasterTiles(int width, int height, int side) {
  std::vector<RasterPiece> tiles;
  int index = 0;
  cutGrid(width, height, side, [&](int px, int py, int px1, int py1) {
    // Tiles are numbered piece by piece, row by row within each. A 600 × 300 raster at side 512
    // has two 300 × 300 pieces of four 150 × 150 tiles, so tile 4 is the first of the second
    // piece.
    cutGrid(px1 - px, py1 - py, std::min(side, kRasterTileSide), [&](int x0, int y0, int x1, int y1) {
      RasterPiece tile = pieceOf(px + x0, py + y0, px + x1, py + y1, width, height);
      tile.piece = index, tile.x = x0, tile.y = y0;
      tiles.push_back(tile);
    });
    ++index;
  });
  return tiles;
}

void rasterSize(Vec2 natural, float ppu, int& width, int& height, int mostSide) {
  double w = std::ceil(natural.x * ppu / 100.0f + kRasterMargin),
         h = std::ceil(natural.y * ppu / 100.0f + kRasterMargin);
  // Both sides shrink by one factor, so the area falls by its square, hence the root: 8192 × 8192
  // is four times the limit and becomes 4096 × 4096.
  if (const double pixels = w * h; pixels > static_cast<double>(kMaxRasterPixels)) {
    const double shrink = std::sqrt(static_cast<double>(kMaxRasterPixels) / pixels);
    w = std::floor(w * shrink), h = std::floor(h * shrink);
  }
  // Works on the size left by the area limit: 8192 × 1024 with a `mostSide` of 4096 becomes 4096 ×
  // 512.
  if (const double side = std::max(w, h); mostSide > 0 && side > mostSide) {
    const double shrink = mostSide / side;
    w = std::floor(w * shrink), h = std::floor(h * shrink);
  }
  // Shrinking a long, thin picture can floor its short side to 0.
  width = static_cast<int>(std::max(1.0, w));
  height = static_cast<int>(std::max(1.0, h));
}

SvgRasters::SvgRasters(World& world) : world_(world) {}

const SvgFile& SvgRasters::file(const std::string& path) {
  if (auto it = files_.find(path); it != files_.end()) return it->second;
  // The entry exists before anything can fail, so a picture that cannot be read is remembered with
  // its `why` and not tried again this scene.
  SvgFile& f = files_[path];
  const std::filesystem::path disk = pictureOnDisk(path, world_.system<SceneTable>().dataDir(), f.why);
  if (disk.empty()) return f;
  std::ifstream in(disk, std::ios::binary);
  if (!in) {
    f.why = "no such file (" + disk.string() + ")";
    return f;
  }
  std::stringstream text;
  text << in.rdbuf();
  f.svg = std::make_shared<const std::string>(text.str());
  if (!svgSize(*f.svg, f.natural, f.why)) return f;
  // An opaque rectangle is no shade: it goes through the rasteriser like other pictures.
  if (plainRectangle(*f.svg) && shadeColour(f, f.shadeColour)) f.shade = f.shadeColour[3] < 255;
  f.cuts = cutsCleanly(*f.svg);
  return f;
}

void SvgRasters::request(const std::string& path, int width, int height, int side, bool argbCopy,
                         RasterPool::Urgency urgency, int tile) {
  Key key{path, width, height, side, argbCopy, tile};
  // A raster already on its way keeps the urgency it was first asked with.
  if (pending_.count(key)) return;
  const SvgFile& f = file(path);
  if (!f.why.empty() || !f.svg) return;
  // Another size of the same picture is no longer wanted (the view's scale moved); other tiles of
  // this size are.
  for (auto it = pending_.lower_bound(Key{path, 0, 0, 0, false, kWholeRaster});
       it != pending_.end() && std::get<0>(it->first) == path;) {
    // Keys sort by path first, so this path's entries stand in one run. Only those differing in
    // nothing but the tile stay: asking for 300 × 300 drops a pending 200 × 200.
    const Key& k = it->first;
    if (std::get<1>(k) == width && std::get<2>(k) == height && std::get<3>(k) == side &&
        std::get<4>(k) == argbCopy)
      ++it;
    else drop(it->second), it = pending_.erase(it);
  }
  std::vector<RasterPiece> pieces;
  if (tile == kWholeRaster) {
    pieces = rasterPieces(width, height, side);
  } else {
    std::vector<RasterPiece> tiles = rasterTiles(width, height, side);
    if (tile < 0 || tile >= static_cast<int>(tiles.size())) return;
    pieces.push_back(tiles[static_cast<std::size_t>(tile)]);
  }
  // Job i makes piece i; take() pairs them by that index.
  Pending& p = pending_[std::move(key)];
  p.pieces = std::move(pieces);
  for (const RasterPiece& piece : p.pieces)
    p.jobs.push_back(
        pool_.submit({f.svg, f.natural, piece.part, piece.width, piece.height, argbCopy}, urgency));
}

void SvgRasters::forget(const std::string& path, int width, int height, int side, bool argbCopy, int tile) {
  if (auto it = pending_.find(Key{path, width, height, side, argbCopy, tile}); it != pending_.end()) {
    drop(it->second);
    pending_.erase(it);
  }
}

std::vector<RasterPiece> SvgRasters::take(const std::string& path, int width, int height, int side,
                                          bool argbCopy, int tile) {
  const Key key{path, width, height, side, argbCopy, tile};
  auto it = pending_.find(key);
  if (it == pending_.end()) {
    // This can still leave nothing pending, when the picture has a `why` or the tile number is out
    // of range.
    request(path, width, height, side, argbCopy, RasterPool::kNow, tile);
    it = pending_.find(key);
    if (it == pending_.end()) return {};
  }
  Pending p = std::move(it->second);
  pending_.erase(it);
  bool made = true;
  for (std::size_t i = 0; i < p.jobs.size(); ++i) {
    // Each job is taken even after one has failed, so no handle is left behind in the pool.
    p.pieces[i].pixels = pool_.take(p.jobs[i]);
    made = made && p.pieces[i].pixels.made();
  }
  // All or nothing: one failed piece frees the pixels of the others, since the caller gets none of
  // them.
  if (!made) {
    for (RasterPiece& piece : p.pieces) piece.pixels.free();
    return {};
  }
  return std::move(p.pieces);
}

long SvgRasters::pixelsAsked() const {
  long n = 0;
  for (const auto& [key, p] : pending_)
    for (const RasterPiece& piece : p.pieces) n += long(piece.width) * piece.height;
  return n;
}

// Leaves the entry itself in pending_; the callers erase it.
void SvgRasters::drop(Pending& p) {
  for (const RasterPool::Handle& job : p.jobs) pool_.cancel(job);
  p.jobs.clear();
}

void SvgRasters::sceneEnding() {
  for (auto& [key, p] : pending_) drop(p);
  pending_.clear();
  files_.clear();
}

}  // namespace derrick
