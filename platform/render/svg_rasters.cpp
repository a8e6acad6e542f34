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

constexpr float kRasterMargin = 0.05f;  // a raster runs this far past the picture's exact size

// The pieces of a width × height raster, at most `side` a side, meeting on whole pixels.
std::vector<RasterPiece> layout(int width, int height, int side) {
  const int columns = (width + side - 1) / side, rows = (height + side - 1) / side;
  auto cut = [](int k, int of, int total) { return static_cast<int>(static_cast<long>(k) * total / of); };
  std::vector<RasterPiece> pieces;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      const int x0 = cut(i, columns, width), x1 = cut(i + 1, columns, width);
      const int y0 = cut(j, rows, height), y1 = cut(j + 1, rows, height);
      RasterPiece piece;
      piece.part = {static_cast<float>(x0) / static_cast<float>(width),
                    static_cast<float>(y0) / static_cast<float>(height),
                    static_cast<float>(x1) / static_cast<float>(width),
                    static_cast<float>(y1) / static_cast<float>(height)};
      piece.width = x1 - x0, piece.height = y1 - y0;
      pieces.push_back(piece);
    }
  }
  return pieces;
}

// The colour the rasteriser gives a shade, read from a raster too small to cost anything.
bool shadeColour(const SvgFile& f, std::array<std::uint8_t, 4>& rgba) {
  SDL_Surface* s = rasteriseSvg(*f.svg, f.natural, {}, 4, 4);
  if (!s) return false;
  Uint32 px = 0;
  SDL_LockSurface(s);
  std::memcpy(&px, static_cast<const Uint8*>(s->pixels) + s->pitch + 4, sizeof px);
  SDL_UnlockSurface(s);
  SDL_GetRGBA(px, s->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace

void rasterSize(Vec2 natural, float ppu, int& width, int& height) {
  double w = std::ceil(natural.x * ppu / 100.0f + kRasterMargin),
         h = std::ceil(natural.y * ppu / 100.0f + kRasterMargin);
  if (const double pixels = w * h; pixels > static_cast<double>(kMaxRasterPixels)) {
    const double shrink = std::sqrt(static_cast<double>(kMaxRasterPixels) / pixels);
    w = std::floor(w * shrink), h = std::floor(h * shrink);
  }
  width = static_cast<int>(std::max(1.0, w));
  height = static_cast<int>(std::max(1.0, h));
}

SvgRasters::SvgRasters(World& world) : world_(world) {}

const SvgFile& SvgRasters::file(const std::string& path) {
  if (auto it = files_.find(path); it != files_.end()) return it->second;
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
  if (plainRectangle(*f.svg) && shadeColour(f, f.shadeColour)) f.shade = f.shadeColour[3] < 255;
  return f;
}

void SvgRasters::request(const std::string& path, int width, int height, int side, bool argbCopy,
                         RasterPool::Urgency urgency) {
  Key key{path, width, height, side, argbCopy};
  if (pending_.count(key)) return;
  const SvgFile& f = file(path);
  if (!f.why.empty() || !f.svg) return;
  // Another size of the same picture is no longer wanted (the view's scale moved).
  for (auto it = pending_.lower_bound(Key{path, 0, 0, 0, false});
       it != pending_.end() && std::get<0>(it->first) == path;)
    drop(it->second), it = pending_.erase(it);
  Pending& p = pending_[std::move(key)];
  p.pieces = layout(width, height, side);
  for (const RasterPiece& piece : p.pieces)
    p.jobs.push_back(
        pool_.submit({f.svg, f.natural, piece.part, piece.width, piece.height, argbCopy}, urgency));
}

std::vector<RasterPiece> SvgRasters::take(const std::string& path, int width, int height, int side,
                                          bool argbCopy) {
  const Key key{path, width, height, side, argbCopy};
  auto it = pending_.find(key);
  if (it == pending_.end()) {
    request(path, width, height, side, argbCopy, RasterPool::kNow);
    it = pending_.find(key);
    if (it == pending_.end()) return {};
  }
  Pending p = std::move(it->second);
  pending_.erase(it);
  bool made = true;
  for (std::size_t i = 0; i < p.jobs.size(); ++i) {
    p.pieces[i].pixels = pool_.take(p.jobs[i]);
    made = made && p.pieces[i].pixels.made();
  }
  if (!made) {
    for (RasterPiece& piece : p.pieces) piece.pixels.free();
    return {};
  }
  return std::move(p.pieces);
}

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
