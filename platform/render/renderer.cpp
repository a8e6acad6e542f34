#include "platform/render/renderer.h"

// Index
//   helpers ...... the scene-end counter, colours, the local-to-screen map
//   State ........ caches of pictures and texts, the frame's draw list and vertex buffers
//   pictures ..... reading, checking and rasterising SVG files; pictures from memory
//   quads ........ a rectangle of a picture split where its texture coordinates wrap
//   draw ......... sprites, images, texts, particles, in sorting order

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include "platform/core/scene_file.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/overlay.h"
#include "platform/render/particles.h"
#include "platform/render/svg.h"
#include "platform/render/svg_rasters.h"
#include "platform/ui/material.h"
#include "platform/ui/pictures.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace derrick {

namespace fs = std::filesystem;

// ---- helpers --------------------------------------------------------------------------------

namespace {

constexpr int kMaxSide = kMaxRasterSide;     // the largest texture of one piece of a picture, in pixels
constexpr float kSoonMargin = 0.125f;        // a sprite this far off screen (of the view) is made ahead
constexpr float kEdgeBias = 0.005f;          // screen edges round outwards by this much (see lowEdge)
constexpr int kMaxParticleSide = 512;        // particles are rasterised at most this long
constexpr std::size_t kMaxBaked = 512;       // baked looks kept at most (software only)
constexpr std::size_t kMaxSparkLooks = 256;  // baked spark looks kept at most (software only)
constexpr float kRedoAbove = 1.25f;          // pixels per unit grown by this much: rasterise again
constexpr float kRedoBelow = 0.8f;           // ... or shrunk by this much
constexpr long kMaxCells = 1 << 16;          // quads one tiled sprite may need
constexpr std::size_t kMaxTexts = 96;        // cached text images before the cache starts afresh
constexpr std::size_t kMaxShown = 8;         // pictures from memory kept as textures before starting afresh

// The size of a picture's whole raster; one that cannot be cut (a length in percent of its view)
// is one piece, at most a texture a side.
void wholeRasterSize(Vec2 natural, bool cuts, float ppu, int pieceSide, int& width, int& height) {
  rasterSize(natural, ppu, width, height, cuts ? 0 : pieceSide);
}

// How near the view a part of a picture is: on it, within the soon margin (made ahead), or within
// twice that (kept if made, given back beyond).
enum class Reach : std::uint8_t { kShown, kSoon, kKept };

// Counts scene ends, so the renderer drops the scene's rasters before the next one draws.
class SceneEnds : public System {
 public:
  explicit SceneEnds(World&) {}
  void sceneEnding() override { ++count; }
  std::uint64_t count = 0;
};

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color sdlColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// Local (x, y) of an object to screen pixels: its world transform, then the camera's view.
struct ScreenMap {
  float a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
  [[nodiscard]] SDL_FPoint apply(float x, float y) const { return {a * x + b * y + c, d * x + e * y + f}; }
};

struct View {
  float ppuX = 1, ppuY = 1;  // screen pixels per scene unit
  float centreX = 0, centreY = 0;
  Vec2 eye{};

  [[nodiscard]] ScreenMap map(const Affine& t) const {
    return {t.cx.x * ppuX,  t.cy.x * ppuX,  centreX + (t.t.x - eye.x) * ppuX,
            -t.cx.y * ppuY, -t.cy.y * ppuY, centreY - (t.t.y - eye.y) * ppuY};
  }
  [[nodiscard]] SDL_FPoint point(float wx, float wy) const {
    return {centreX + (wx - eye.x) * ppuX, centreY - (wy - eye.y) * ppuY};
  }
};

// Screen edges of a box in whole pixels. A left or top edge rounds down at a half and a right or
// bottom edge up, so boxes that share an edge (tiles, pieces) overlap there, never leave a gap.
int lowEdge(float x) { return static_cast<int>(std::floor(x + 0.5f - kEdgeBias)); }
int highEdge(float x) { return static_cast<int>(std::floor(x + 0.5f + kEdgeBias)); }
SDL_Rect edges(SDL_FPoint a, SDL_FPoint b) {
  const int x0 = lowEdge(std::min(a.x, b.x)), y0 = lowEdge(std::min(a.y, b.y));
  return {x0, y0, highEdge(std::max(a.x, b.x)) - x0, highEdge(std::max(a.y, b.y)) - y0};
}

// A texture that holds a picture, or a piece of one, filling it to its edges.
struct Sheet {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  [[nodiscard]] SDL_Rect all() const { return {0, 0, width, height}; }
};

// One texture of a raster, holding the part [u0, u1] × [v0, v1] of the picture (u right, v up).
struct Piece {
  Sheet sheet;
  SDL_Surface* pixels = nullptr;  // software only: the piece in ARGB8888, for baked copies
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  bool opaque = false;  // no pixel lets the background through: drawn without blending
};

// A picture drawn at one size. Wider or taller than a texture may be, it goes in pieces.
struct Raster {
  std::vector<Piece> pieces;
  float ppu = 0;  // sprites: pixels per unit it was made for
  void clear() {
    for (Piece& piece : pieces) {
      if (piece.sheet.texture) SDL_DestroyTexture(piece.sheet.texture);
      if (piece.pixels) SDL_FreeSurface(piece.pixels);
    }
    pieces.clear();
  }
};

// A picture much larger than the view, made only where it shows: tiles cut from the whole raster's
// layout, each holding the pixels the whole raster has there, made when they come near the view
// and given back when they go far from it.
struct Tiles {
  float ppu = 0;                      // pixels per unit the raster is sized for; 0: none yet
  int width = 0, height = 0;          // the whole raster's
  std::vector<RasterPiece> pieces;    // the whole raster's pieces, which place the tiles on screen
  std::vector<RasterPiece> layout;    // every tile's part and size, without pixels
  std::vector<Piece> made;            // by tile; one not made has no texture
  std::vector<bool> blank;            // by tile: made, and every pixel transparent, so no texture
  std::vector<std::uint64_t> wanted;  // by tile: the last frame it was near the view
  std::vector<bool> asked;            // by tile: asked of the raster pool and not taken yet
  bool counted = false;               // among the rasterisations (once per size, however many tiles)
  void clear() {
    for (Piece& piece : made) {
      if (piece.sheet.texture) SDL_DestroyTexture(piece.sheet.texture);
      if (piece.pixels) SDL_FreeSurface(piece.pixels);
      piece = {};
    }
    blank.assign(blank.size(), false);
  }
  [[nodiscard]] bool has(std::size_t tile) const { return made[tile].sheet.texture || blank[tile]; }
};

struct SvgPicture {
  Vec2 natural{};                   // SVG pixels
  Raster sprite;                    // at the view's pixels per unit
  Tiles tiles;                      // ... or in tiles, where it shows
  std::map<int, Raster> particles;  // by the pixels of the longer side
  bool failed = false;
  bool shade = false;  // drawn as a filled rectangle of this colour
  SDL_Color shadeColour{};
  bool cuts = true;  // may go in tiles
};

bool everyPixelOpaque(SDL_Surface* s, int width, int height) {
  if (s->format->BytesPerPixel != 4 || s->format->Amask == 0) return false;
  const Uint32 mask = s->format->Amask;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < width; ++x)
      if ((row[x] & mask) != mask) return false;
  }
  return true;
}

// A picture from memory as a texture; it keeps the picture, so its address stays its own.
struct Shown {
  std::shared_ptr<const Picture> picture;
  Sheet sheet;
  SDL_Surface* pixels = nullptr;  // software only, as for SVG pictures
  bool opaque = false;
};

struct TextImage {
  std::string text;
  int pixels = 0;  // line height it was drawn at
  TextAlign align = TextAlign::Center;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0, lineHeight = 1;
  bool failed = false;
};

enum class Kind : std::uint8_t { Sprite, Image, Text, Particles, Overlay };

struct Item {
  int order = 0;
  std::uint64_t serial = 0;  // the object's creation order
  std::uint32_t index = 0;   // the component's place on its object
  Kind kind = Kind::Sprite;
  const Component* component = nullptr;
  const OverlayPicture* picture = nullptr;  // Kind::Overlay
  friend bool operator<(const Item& x, const Item& y) {
    if (x.order != y.order) return x.order < y.order;
    if (x.serial != y.serial) return x.serial < y.serial;
    return x.index < y.index;
  }
};

// A rectangle of a picture: local corners and texture coordinates in picture repeats (u right,
// v up; 0..1 is the picture once).
struct Patch {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
};

}  // namespace

fs::path textFont(const fs::path& dataDir) {
  const fs::path candidates[] = {
      dataDir / "fonts" / "Andika-Regular.ttf", "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
      "/usr/share/fonts/truetype/andika/Andika-R.ttf",  // the file's name in older packages
  };
  std::error_code ec;
  for (const fs::path& f : candidates)
    if (fs::is_regular_file(f, ec)) return f;
  throw std::runtime_error("render: no font file " + candidates[1].string() +
                           "; install the Debian package fonts-sil-andika");
}

// ---- State ----------------------------------------------------------------------------------

struct Renderer::State {
  World& world;
  SDL_Renderer* sdl;
  TTF_Font* font = nullptr;
  float fontHeightAt100 = 100;              // line height of the font at 100 points
  bool software = false;                    // SDL's software renderer, with its quirk (see quad())
  std::vector<std::uint32_t> sparkOrder;    // particles by tint, reused frame to frame
  std::vector<SDL_Texture*> tintedScratch;  // textures a particle tint was set on, reused
  // Software only: pictures with their on-screen size, mirroring and tint baked in, so they go
  // as plain copies. One is made when the same look is asked for in two frames running.
  // Upright looks are kept by size, mirroring and tint; turned ones also by where they stand
  // (a turned sprite that moves is drawn the slow way).
  struct BakeKey {
    const SDL_Surface* source;
    int width, height;
    bool flipX, flipY;
    std::uint32_t rgba;
    std::array<float, 6> turned;        // the screen map of a turned look; zeros for an upright one
    int fromWidth = 0, fromHeight = 0;  // an upright look: the part of the source it shows
    bool operator==(const BakeKey&) const = default;
  };
  struct BakeHash {
    std::size_t operator()(const BakeKey& k) const {
      std::size_t h = std::hash<const void*>()(k.source);
      for (std::uint64_t v :
           {std::uint64_t(k.width), std::uint64_t(k.height), std::uint64_t(k.flipX), std::uint64_t(k.flipY),
            std::uint64_t(k.rgba), std::uint64_t(k.fromWidth), std::uint64_t(k.fromHeight)})
        h = h * 1000003u ^ std::hash<std::uint64_t>()(v);
      for (float v : k.turned) h = h * 1000003u ^ std::hash<float>()(v);
      return h;
    }
  };
  struct Baked {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastFrame = 0;
    SDL_Rect to{};  // turned looks: where the bake goes on screen
  };
  // The bake entry for a look, or null while the look has not held still for two frames.
  Baked* steadyBake(const BakeKey& key);
  std::unordered_map<BakeKey, Baked, BakeHash> baked;
  // Sparks' looks apart: a fading burst makes many, and once this is full new ones go unbaked.
  std::unordered_map<BakeKey, Baked, BakeHash> sparks;
  std::uint64_t frame = 0;
  SDL_Texture* plain = nullptr;  // white: particles without a picture

  std::unordered_map<std::string, SvgPicture> pictures;  // by data-folder path
  std::vector<Shown> shown;                              // pictures from memory
  std::vector<TextImage> texts;
  std::uint64_t sceneEnds = 0;
  int rasterisations = 0;
  int pieceSide = kMaxSide;  // the largest texture side, as the target allows
  bool tilesOn = true;       // pictures much larger than the view made in tiles

  // Reused every frame.
  std::vector<Item> items;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  View view;
  SDL_Rect clip{};                     // the view on the screen, in whole pixels
  std::vector<const Sprite*> sprites;  // this frame's, for asking the raster pool
  float ppu = 0;  // pixels per unit that rasters are made for (the view's height / 2 size)

  State(World& w, SDL_Renderer* r) : world(w), sdl(r) {}
  ~State() {
    clearScene();
    if (plain) SDL_DestroyTexture(plain);
    if (font) TTF_CloseFont(font);
  }

  void clearScene() {
    clearBaked();
    for (auto& [path, p] : pictures) {
      p.sprite.clear();
      p.tiles.clear();
      for (auto& [side, r] : p.particles) r.clear();
    }
    pictures.clear();
    clearShown();
    clearTexts();
  }
  void clearShown() {
    clearBaked();  // some may point at these rasters
    for (Shown& m : shown) {
      if (m.sheet.texture) SDL_DestroyTexture(m.sheet.texture);
      if (m.pixels) SDL_FreeSurface(m.pixels);
    }
    shown.clear();
  }
  // Baked looks made from a raster, or a tile, that is about to go.
  void forgetBakesOf(const Raster& r) {
    for (auto* cache : {&baked, &sparks})
      std::erase_if(*cache, [&](const auto& entry) {
        const bool gone = std::any_of(r.pieces.begin(), r.pieces.end(),
                                      [&](const Piece& piece) { return piece.pixels == entry.first.source; });
        if (gone && entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        return gone;
      });
  }
  void forgetBakesOf(const Piece& piece) {
    if (!piece.pixels) return;
    for (auto* cache : {&baked, &sparks})
      std::erase_if(*cache, [&](const auto& entry) {
        const bool gone = entry.first.source == piece.pixels;
        if (gone && entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        return gone;
      });
  }
  void clearBaked() {
    for (auto* cache : {&baked, &sparks}) {
      for (auto& [key, b] : *cache)
        if (b.texture) SDL_DestroyTexture(b.texture);
      cache->clear();
    }
  }
  SDL_Texture* bakedSpark(const SDL_Surface* source, const Sheet& sheet, int width, int height,
                          SDL_Color color);
  SDL_Texture* bake(const SDL_Surface* source, const Sheet& sheet, int width, int height, bool flipX,
                    bool flipY, SDL_Color color);
  SDL_Texture* bakedCopy(const SDL_Surface* source, const Sheet& sheet, int width, int height, bool flipX,
                         bool flipY, SDL_Color color);
  const Baked* bakedTurn(const SDL_Surface* source, const Sheet& sheet, const ScreenMap& m, const Patch& p,
                         SDL_Color color);
  void clearTexts() {
    for (TextImage& t : texts)
      if (t.texture) SDL_DestroyTexture(t.texture);
    texts.clear();
  }

  [[nodiscard]] std::string scene() const { return world.sceneName(); }

  SvgPicture& picture(const std::string& path);
  [[nodiscard]] bool rasterFits(const SvgPicture& p) const;
  [[nodiscard]] bool tilesFit(const Tiles& t) const;
  bool raster(SvgPicture& p, const std::string& path);
  const Raster* particleRaster(SvgPicture& p, const std::string& path, int side);
  bool textures(SvgPicture& p, const std::string& path, std::vector<RasterPiece> pieces, Raster& out,
                bool count = true);
  // Tiles: started afresh at a size, one near the view this frame (true when made), made, given back.
  void resetTiles(SvgPicture& p, const std::string& path, int width, int height);
  bool holdTile(SvgPicture& p, const std::string& path, int width, int height, int tile, Reach reach);
  bool makeTiles(SvgPicture& p, const std::string& path, const std::vector<std::size_t>& which);
  void releaseTile(Tiles& t, std::size_t tile);
  void sweepTiles();
  std::vector<std::size_t> tilesShown;  // reused by drawTiles
  TextImage* textImage(const Text& t, int pixels);
  Shown* texture(const std::shared_ptr<const Picture>& picture);

  void patch(const ScreenMap& m, const Patch& p, SDL_Color color, std::string_view owner,
             const Raster& raster);
  void quad(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d,
            bool turnedQuarter);
  void flush(SDL_Texture* texture);
  bool copyWhole(const ScreenMap& m, const Patch& p, const Sheet& sheet, SDL_Color color,
                 const SDL_Surface* source = nullptr);
  void copyUpright(const Sheet& sheet, const SDL_Rect& from, const SDL_Rect& to, bool flipX, bool flipY,
                   bool oneToOne, SDL_Color color, const SDL_Surface* source,
                   const SDL_FRect* exact = nullptr);
  // What a sprite (or an overlay picture) shows, drawn through a scene transform.
  struct Look {
    const std::string& path;
    Vec2 pivot;
    ClipRect clip;
    Vec2 tileSize;
    Color color;
    const std::string& material;
  };
  void drawLook(const Look& look, const Affine& placed, std::string_view owner);
  void drawSprite(const Sprite& s);
  void drawTiles(SvgPicture& pic, const std::string& path, const ScreenMap& m, const Patch& p,
                 SDL_Color color, std::string_view owner);
  void drawTile(const Tiles& t, std::size_t tile, const ScreenMap& m, const Patch& p, SDL_Color color);
  void fillShade(const ScreenMap& m, const Patch& p, SDL_Color shade, SDL_Color tint);
  void drawImage(const Image& image);
  void drawText(const Text& t);
  void drawParticles(const ParticleEmitter& e);
};

Renderer::Renderer(World& world, SDL_Renderer* target) : s_(std::make_unique<State>(world, target)) {
  const fs::path file = textFont(world.system<SceneTable>().dataDir());
  if (SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32)) {
    SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    s_->plain = SDL_CreateTextureFromSurface(target, white);
    SDL_FreeSurface(white);
  }
  if (!s_->plain) throw std::runtime_error(std::string("render: cannot make a texture: ") + SDL_GetError());
  SDL_SetTextureBlendMode(s_->plain, SDL_BLENDMODE_BLEND);
  if (TTF_Init() != 0)
    throw std::runtime_error(std::string("render: SDL_ttf does not start: ") + TTF_GetError());
  s_->font = TTF_OpenFont(file.c_str(), 100);
  if (!s_->font) {
    TTF_Quit();
    throw std::runtime_error("render: cannot open the font " + file.string() + ": " + TTF_GetError());
  }
  s_->fontHeightAt100 = static_cast<float>(std::max(1, TTF_FontHeight(s_->font)));
  s_->sceneEnds = world.system<SceneEnds>().count;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(target, &info) == 0) {
    s_->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    for (int most : {info.max_texture_width, info.max_texture_height})
      if (most > 0) s_->pieceSide = std::min(s_->pieceSide, most);
  }
}

Renderer::~Renderer() {
  s_.reset();
  TTF_Quit();
}

int Renderer::rasterisations() const { return s_->rasterisations; }

int Renderer::liveTiles() const {
  int n = 0;
  for (const auto& [path, p] : s_->pictures)
    n += static_cast<int>(std::count_if(p.tiles.made.begin(), p.tiles.made.end(),
                                        [](const Piece& piece) { return piece.sheet.texture != nullptr; }));
  return n;
}

void Renderer::setTiles(bool on) { s_->tilesOn = on; }

long Renderer::liveRasterPixels() const {
  long n = 0;
  auto add = [&](const Piece& piece) { n += long(piece.sheet.width) * piece.sheet.height; };
  for (const auto& [path, p] : s_->pictures) {
    std::for_each(p.sprite.pieces.begin(), p.sprite.pieces.end(), add);
    std::for_each(p.tiles.made.begin(), p.tiles.made.end(), add);
    for (const auto& [side, r] : p.particles) std::for_each(r.pieces.begin(), r.pieces.end(), add);
  }
  return n;
}

// ---- pictures -------------------------------------------------------------------------------

SvgPicture& Renderer::State::picture(const std::string& path) {
  if (auto it = pictures.find(path); it != pictures.end()) return it->second;
  SvgPicture& p = pictures[path];
  const SvgFile& file = world.system<SvgRasters>().file(path);
  p.natural = file.natural;
  p.shade = file.shade;
  p.cuts = file.cuts;
  p.shadeColour = {file.shadeColour[0], file.shadeColour[1], file.shadeColour[2], file.shadeColour[3]};
  if (!file.why.empty()) {
    p.failed = true;
    // May throw (strict mode); the picture is already marked, so play warns only once.
    world.dataFault("render: " + scene() + ": picture '" + path + "': " + file.why);
  }
  return p;
}

bool Renderer::State::rasterFits(const SvgPicture& p) const {
  const Raster& r = p.sprite;
  return !r.pieces.empty() && ppu <= r.ppu * kRedoAbove && ppu >= r.ppu * kRedoBelow;
}

bool Renderer::State::tilesFit(const Tiles& t) const {
  return t.ppu > 0 && ppu <= t.ppu * kRedoAbove && ppu >= t.ppu * kRedoBelow;
}

// The tiles of another size replace the old ones, which go with what was asked for them.
void Renderer::State::resetTiles(SvgPicture& p, const std::string& path, int width, int height) {
  Tiles& t = p.tiles;
  for (std::size_t i = 0; i < t.layout.size(); ++i) {
    if (t.has(i)) releaseTile(t, i);
    if (t.asked[i]) world.system<SvgRasters>().forget(path, t.width, t.height, pieceSide, software, int(i));
  }
  t = {};
  t.ppu = ppu, t.width = width, t.height = height;
  t.pieces = rasterPieces(width, height, pieceSide);
  t.layout = rasterTiles(width, height, pieceSide);
  t.made.resize(t.layout.size());
  t.blank.assign(t.layout.size(), false);
  t.wanted.assign(t.layout.size(), 0);
  t.asked.assign(t.layout.size(), false);
}

// A tile near the view this frame, at the raster size asked: kept, and true when it is made.
bool Renderer::State::holdTile(SvgPicture& p, const std::string& path, int width, int height, int tile,
                               Reach reach) {
  if (p.failed) return true;  // nothing to ask for
  Tiles& t = p.tiles;
  if (!tilesFit(t) || t.width != width || t.height != height) resetTiles(p, path, width, height);
  const auto i = static_cast<std::size_t>(tile);
  if (i >= t.layout.size()) return true;
  t.wanted[i] = frame;
  if (t.has(i)) return true;
  if (reach != Reach::kKept) t.asked[i] = true;
  return false;
}

// The tiles made textures, asked for all together so that the pool makes them side by side.
bool Renderer::State::makeTiles(SvgPicture& p, const std::string& path,
                                const std::vector<std::size_t>& which) {
  Tiles& t = p.tiles;
  SvgRasters& rasters = world.system<SvgRasters>();
  for (std::size_t i : which)
    if (!t.has(i)) rasters.request(path, t.width, t.height, pieceSide, software, RasterPool::kNow, int(i));
  for (std::size_t i : which) {
    if (t.has(i)) continue;
    Raster one;
    t.asked[i] = false;
    std::vector<RasterPiece> made = rasters.take(path, t.width, t.height, pieceSide, software, int(i));
    const bool first = !t.counted;
    if (made.size() == 1 && made.front().pixels.clear) {  // the sky above a hill: nothing to hold
      made.front().pixels.free();
      t.blank[i] = true;
      rasterisations += first;
    } else if (textures(p, path, std::move(made), one, first)) {
      t.made[i] = one.pieces.front();
    } else {
      return false;
    }
    t.counted = true;
  }
  return true;
}

void Renderer::State::releaseTile(Tiles& t, std::size_t tile) {
  Piece& piece = t.made[tile];
  forgetBakesOf(piece);
  if (piece.sheet.texture) SDL_DestroyTexture(piece.sheet.texture);
  if (piece.pixels) SDL_FreeSurface(piece.pixels);
  piece = {};
  t.blank[tile] = false;
}

// After a frame: the tiles no drawing of it came near are given back, and those asked for dropped.
void Renderer::State::sweepTiles() {
  for (auto& [path, p] : pictures) {
    Tiles& t = p.tiles;
    for (std::size_t i = 0; i < t.layout.size(); ++i) {
      if (t.wanted[i] == frame) continue;
      if (t.has(i)) releaseTile(t, i);
      if (t.asked[i]) {
        world.system<SvgRasters>().forget(path, t.width, t.height, pieceSide, software, int(i));
        t.asked[i] = false;
      }
    }
  }
}

bool Renderer::State::raster(SvgPicture& p, const std::string& path) {
  if (p.failed) return false;
  if (rasterFits(p)) return true;
  int w = 0, h = 0;
  wholeRasterSize(p.natural, p.cuts, ppu, pieceSide, w, h);
  // The old size goes first, so a zoom never holds both.
  forgetBakesOf(p.sprite);
  p.sprite.clear();
  if (!textures(p, path, world.system<SvgRasters>().take(path, w, h, pieceSide, software), p.sprite))
    return false;
  p.sprite.ppu = ppu;
  return true;
}

const Raster* Renderer::State::particleRaster(SvgPicture& p, const std::string& path, int side) {
  if (p.failed) return nullptr;
  if (auto it = p.particles.find(side); it != p.particles.end()) return &it->second;
  const float scale = static_cast<float>(side) / std::max(p.natural.x, p.natural.y);
  const int w = std::max(1, static_cast<int>(std::lround(p.natural.x * scale))),
            h = std::max(1, static_cast<int>(std::lround(p.natural.y * scale)));
  Raster& r = p.particles[side];
  if (!textures(p, path, world.system<SvgRasters>().take(path, w, h, pieceSide, software), r)) return nullptr;
  return &r;
}

// The pieces of a raster made textures; none when the picture did not rasterise.
bool Renderer::State::textures(SvgPicture& p, const std::string& path, std::vector<RasterPiece> pieces,
                               Raster& out, bool count) {
  if (pieces.empty()) {
    p.failed = true;
    world.dataFault("render: " + scene() + ": picture '" + path +
                    "': not an SVG picture (SDL_image cannot draw it)");
    return false;
  }
  bool made = true;
  for (RasterPiece& made_ : pieces) {
    SDL_Surface* surface = made_.pixels.surface;  // the software renderer bakes from the ARGB copy
    Piece piece;
    if (made) {
      piece.sheet = {SDL_CreateTextureFromSurface(sdl, surface), surface->w, surface->h};
      piece.u0 = made_.part.left, piece.u1 = made_.part.right;
      piece.v0 = 1 - made_.part.bottom, piece.v1 = 1 - made_.part.top;
      piece.opaque = made_.pixels.opaque;
      if (software) piece.pixels = std::exchange(made_.pixels.argb, nullptr);
      made = piece.sheet.texture != nullptr;
      out.pieces.push_back(piece);
      if (made) {
        SDL_SetTextureBlendMode(piece.sheet.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(piece.sheet.texture, software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      }
    }
    made_.pixels.free();
  }
  if (!made) {
    out.clear();
    p.failed = true;
    world.dataFault("render: " + scene() + ": picture '" + path + "': no texture (" + SDL_GetError() + ")");
    return false;
  }
  if (count) ++rasterisations;
  return true;
}

TextImage* Renderer::State::textImage(const Text& t, int pixels) {
  for (TextImage& img : texts)
    if (img.pixels == pixels && img.align == t.align && img.text == t.text)
      return img.failed ? nullptr : &img;
  if (texts.size() >= kMaxTexts) clearTexts();  // a text that changes every frame
  TextImage& img = texts.emplace_back();
  img.text = t.text;
  img.pixels = pixels;
  img.align = t.align;
  TTF_SetFontSize(font, std::max(1, static_cast<int>(std::lround(pixels * 100.0f / fontHeightAt100))));
  TTF_SetFontWrappedAlign(font, t.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                : t.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_CENTER);
  img.lineHeight = std::max(1, TTF_FontHeight(font));
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (surface) {
    img.texture = SDL_CreateTextureFromSurface(sdl, surface);
    img.width = surface->w;
    img.height = surface->h;
    SDL_FreeSurface(surface);
  }
  if (!img.texture) {
    img.failed = true;
    world.dataFault("render: " + scene() + ": text '" + t.text + "' cannot be drawn (" + TTF_GetError() +
                    ")");
    return nullptr;
  }
  SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(img.texture, software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  ++rasterisations;
  return &img;
}

Shown* Renderer::State::texture(const std::shared_ptr<const Picture>& picture) {
  for (Shown& m : shown)
    if (m.picture == picture) return m.sheet.texture ? &m : nullptr;
  if (shown.size() >= kMaxShown) clearShown();
  Shown& m = shown.emplace_back();
  m.picture = picture;
  const Picture& p = *picture;
  if (p.width < 1 || p.height < 1 || p.rgba.size() != static_cast<std::size_t>(p.width) * p.height * 4)
    return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(p.rgba.data()), p.width, p.height, 32, p.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface) {
    m.sheet = {SDL_CreateTextureFromSurface(sdl, surface), p.width, p.height};
    m.opaque = everyPixelOpaque(surface, p.width, p.height);
    m.pixels = software ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(surface);
  }
  if (!m.sheet.texture) {
    // Not scene data: a picture that came from outside is only ever a warning.
    const std::string text =
        std::string("render: a picture from memory cannot be shown (") + SDL_GetError() + ")";
    std::fprintf(stderr, "WARN: %s\n", text.c_str());
    world.trace("warn", {{"text", text}});
    return nullptr;
  }
  SDL_SetTextureBlendMode(m.sheet.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(m.sheet.texture, software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  ++rasterisations;
  return &m;
}

// ---- quads ----------------------------------------------------------------------------------

// Emits the patch as one quad per whole picture repeat and raster piece it touches, since SDL's
// geometry clamps texture coordinates instead of wrapping them.
void Renderer::State::patch(const ScreenMap& m, const Patch& p, SDL_Color color, std::string_view owner,
                            const Raster& raster) {
  const double fu = std::floor(p.u0), fv = std::floor(p.v0);
  const long nu = static_cast<long>(std::ceil(p.u1) - fu), nv = static_cast<long>(std::ceil(p.v1) - fv);
  if (nu <= 0 || nv <= 0) return;
  if (nu * nv > kMaxCells) {
    world.dataFault("render: " + scene() + ": the sprite of '" + std::string(owner) +
                    "' repeats its picture " + std::to_string(nu * nv) + " times; at most " +
                    std::to_string(kMaxCells) + " are drawn");
    return;
  }
  const float dxdu = (p.x1 - p.x0) / (p.u1 - p.u0), dydv = (p.y1 - p.y0) / (p.v1 - p.v0);
  const bool turnedQuarter = std::fabs(m.a) < 1e-3f && std::fabs(m.e) < 1e-3f;
  // Upright, each repeat is a copy of part of the picture between whole pixels, so repeats
  // meet without a seam (and SDL's software renderer blits instead of filling triangles).
  const bool upright = std::fabs(m.b) < 1e-3f && std::fabs(m.d) < 1e-3f && m.a > 0 && m.e < 0;
  for (const Piece& piece : raster.pieces) {
    SDL_Texture* texture = piece.sheet.texture;
    const float width = static_cast<float>(piece.sheet.width),
                height = static_cast<float>(piece.sheet.height);
    const float pw = piece.u1 - piece.u0, ph = piece.v1 - piece.v0;
    if (upright) {
      SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
      SDL_SetTextureAlphaMod(texture, color.a);
    }
    for (long j = 0; j < nv; ++j) {
      const float cell = static_cast<float>(fv + static_cast<double>(j));
      const float va = std::max({p.v0, cell, cell + piece.v0}),
                  vb = std::min({p.v1, cell + 1, cell + piece.v1});
      if (vb <= va) continue;
      const float ya = p.y0 + (va - p.v0) * dydv, yb = p.y0 + (vb - p.v0) * dydv;
      // Rows of the piece's texture run downwards from its top.
      const float ta = (piece.v1 - (va - cell)) / ph, tb = (piece.v1 - (vb - cell)) / ph;
      for (long i = 0; i < nu; ++i) {
        const float cellU = static_cast<float>(fu + static_cast<double>(i));
        const float ua = std::max({p.u0, cellU, cellU + piece.u0}),
                    ub = std::min({p.u1, cellU + 1, cellU + piece.u1});
        if (ub <= ua) continue;
        const float xa = p.x0 + (ua - p.u0) * dxdu, xb = p.x0 + (ub - p.u0) * dxdu;
        const float sa = (ua - cellU - piece.u0) / pw, sb = (ub - cellU - piece.u0) / pw;
        if (upright) {
          const SDL_Rect to = edges(m.apply(xa, ya), m.apply(xb, yb));
          const int sx0 = static_cast<int>(std::lround(sa * width)),
                    sx1 = static_cast<int>(std::lround(sb * width));
          const int sy0 = static_cast<int>(std::lround(tb * height)),
                    sy1 = static_cast<int>(std::lround(ta * height));
          if (to.w < 1 || to.h < 1 || sx1 <= sx0 || sy1 <= sy0) continue;
          const SDL_Rect from{sx0, sy0, sx1 - sx0, sy1 - sy0};
          SDL_RenderCopy(sdl, texture, &from, &to);
          continue;
        }
        quad({m.apply(xa, ya), color, {sa, ta}}, {m.apply(xb, ya), color, {sb, ta}},
             {m.apply(xb, yb), color, {sb, tb}}, {m.apply(xa, yb), color, {sa, tb}}, turnedQuarter);
      }
    }
    if (upright) {
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
    }
    flush(texture);
  }
}

// Corners in order round the quad. SDL's software renderer draws two triangles that make an
// upright rectangle as a blit, and gets the blit wrong when the picture is turned a quarter;
// there the quad goes as four triangles round its centre, which it draws as triangles.
void Renderer::State::quad(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d,
                           bool turnedQuarter) {
  const int base = static_cast<int>(vertices.size());
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  vertices.push_back(d);
  if (!(turnedQuarter && software)) {
    for (int k : {0, 1, 2, 2, 3, 0}) indices.push_back(base + k);
    return;
  }
  SDL_Vertex mid = a;
  mid.position = {(a.position.x + c.position.x) / 2, (a.position.y + c.position.y) / 2};
  mid.tex_coord = {(a.tex_coord.x + c.tex_coord.x) / 2, (a.tex_coord.y + c.tex_coord.y) / 2};
  vertices.push_back(mid);
  for (int k : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}) indices.push_back(base + k);
}

void Renderer::State::flush(SDL_Texture* texture) {
  if (!indices.empty())
    SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
  vertices.clear();
  indices.clear();
}

// ---- draw -----------------------------------------------------------------------------------

namespace {

// The rectangle of a look's picture in its own space (a sprite's object, an overlay picture's
// transform), and what of the picture it shows; false when it shows nothing (no size, or
// clipped away).
bool lookPatch(World& world, Vec2 pivot, ClipRect clip, Vec2 tileSize, const std::string& material,
               Vec2 natural, Patch& p) {
  const Vec2 unit{natural.x / 100.0f, natural.y / 100.0f};  // the picture once, in scene units
  const bool tiled = tileSize.x != 0 || tileSize.y != 0;
  const Vec2 size = tiled ? tileSize : unit;
  const Vec2 period = tiled ? unit : size;
  if (!(size.x > 0 && size.y > 0 && period.x > 0 && period.y > 0)) return false;

  const float cx0 = std::clamp(clip.x, 0.0f, 1.0f), cy0 = std::clamp(clip.y, 0.0f, 1.0f);
  const float cx1 = std::clamp(clip.x + clip.width, 0.0f, 1.0f);
  const float cy1 = std::clamp(clip.y + clip.height, 0.0f, 1.0f);
  if (cx1 <= cx0 || cy1 <= cy0) return false;

  const Vec2 offset = material.empty() ? Vec2{} : world.system<Materials>().offset(material);
  const float left = -pivot.x * size.x, bottom = -pivot.y * size.y;
  p.x0 = left + cx0 * size.x, p.x1 = left + cx1 * size.x;
  p.y0 = bottom + cy0 * size.y, p.y1 = bottom + cy1 * size.y;
  p.u0 = cx0 * size.x / period.x + offset.x, p.u1 = cx1 * size.x / period.x + offset.x;
  p.v0 = cy0 * size.y / period.y + offset.y, p.v1 = cy1 * size.y / period.y + offset.y;
  return true;
}

bool spritePatch(World& world, const Sprite& s, Vec2 natural, Patch& p) {
  return lookPatch(world, s.pivot, s.clip, s.tileSize, s.material, natural, p);
}

// The screen box around the patch's four corners, however it is turned.
struct ScreenBox {
  float minX, maxX, minY, maxY;
};
ScreenBox screenBox(const ScreenMap& m, const Patch& p) {
  const SDL_FPoint corners[] = {m.apply(p.x0, p.y0), m.apply(p.x1, p.y0), m.apply(p.x0, p.y1),
                                m.apply(p.x1, p.y1)};
  ScreenBox box{corners[0].x, corners[0].x, corners[0].y, corners[0].y};
  for (const SDL_FPoint& q : corners) {
    box.minX = std::min(box.minX, q.x), box.maxX = std::max(box.maxX, q.x);
    box.minY = std::min(box.minY, q.y), box.maxY = std::max(box.maxY, q.y);
  }
  return box;
}

// Whether the patch reaches into the rectangle grown by `grow` pixels on every side.
bool reaches(const ScreenMap& m, const Patch& p, const SDL_Rect& r, float growX, float growY) {
  const ScreenBox b = screenBox(m, p);
  return b.maxX >= static_cast<float>(r.x) - growX && b.minX <= static_cast<float>(r.x + r.w) + growX &&
         b.maxY >= static_cast<float>(r.y) - growY && b.minY <= static_cast<float>(r.y + r.h) + growY;
}

// The camera's view on the screen: the map from scene to pixels and the clip, as a frame draws
// it; false when there is nothing to see.
bool viewOf(World& world, View& view, SDL_Rect& clip) {
  Camera* camera = Camera::main(world);
  if (!camera || !(camera->size > 0) || !(camera->aspect > 0)) return false;
  const PixelRect v = camera->viewport();
  if (v.width < 1 || v.height < 1) return false;  // a minimised window
  const Vec3 eye = camera->object().position();
  view.ppuX = v.width / (2 * camera->size * camera->aspect);
  view.ppuY = v.height / (2 * camera->size);
  view.centreX = v.x + v.width / 2;
  view.centreY = v.y + v.height / 2;
  view.eye = {eye.x, eye.y};
  clip = {static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)),
          static_cast<int>(std::lround(v.width)), static_cast<int>(std::lround(v.height))};
  return true;
}

// Whether a look draws its picture in tiles: once over (no repeat, no offset), upright (mirrored or
// not), and with a raster larger than the view grown by the soon margin. A turned or skewed look
// keeps the whole raster.
bool tiledLook(const ScreenMap& m, const Patch& p, int width, int height, const SDL_Rect& clip) {
  const float lenX = std::hypot(m.a, m.d), lenY = std::hypot(m.b, m.e);
  const bool upright =
      lenX > 0 && lenY > 0 && std::fabs(m.d) <= 1e-4f * lenX && std::fabs(m.b) <= 1e-4f * lenY;
  const bool once = p.u0 >= 0 && p.u1 <= 1 && p.v0 >= 0 && p.v1 <= 1;
  const float grow = 1 + 2 * kSoonMargin;
  return upright && once &&
         (static_cast<float>(width) > grow * static_cast<float>(clip.w) ||
          static_cast<float>(height) > grow * static_cast<float>(clip.h));
}

// The share of a look's patch that a tile (its part of the picture) holds; false when none.
bool tilePatch(const Patch& p, const SvgPart& part, Patch& out) {
  const float u0 = std::max(p.u0, part.left), u1 = std::min(p.u1, part.right);
  const float v0 = std::max(p.v0, 1 - part.bottom), v1 = std::min(p.v1, 1 - part.top);
  if (u1 <= u0 || v1 <= v0) return false;
  const float dxdu = (p.x1 - p.x0) / (p.u1 - p.u0), dydv = (p.y1 - p.y0) / (p.v1 - p.v0);
  out.x0 = p.x0 + (u0 - p.u0) * dxdu, out.x1 = p.x0 + (u1 - p.u0) * dxdu;
  out.y0 = p.y0 + (v0 - p.v0) * dydv, out.y1 = p.y0 + (v1 - p.v0) * dydv;
  out.u0 = u0, out.u1 = u1, out.v0 = v0, out.v1 = v1;
  return true;
}

struct Wanted {
  const std::string* path = nullptr;
  int width = 0, height = 0;  // the whole raster's
  int tile = kWholeRaster;
  long pixels = 0;  // of what is made: the whole raster, or the tile
  RasterPool::Urgency urgency = RasterPool::kNow;
};

// What the window's first frame holds before its renderer starts: nothing.
struct NothingHeld {
  bool tilesOn() { return true; }
  bool whole(const std::string&) { return false; }
  bool tiles(const std::string&, int&, int&) { return false; }
  bool tile(const std::string&, int, int, int, Reach) { return false; }
};

// Asks the raster pool for every raster this frame draws (now) and for those of sprites close to
// the view or on it but transparent (soon, made while nothing else waits), biggest first so that
// the longest job starts first. A picture drawn in tiles asks so for each tile, and keeps those
// within twice the margin. `held` says what is ready at this scale: whole(path) a raster,
// tiles(path, width, height) tiles and their raster's size, tile(path, width, height, tile, reach)
// that tile (and hears that it is near).
template <class Held>
void askForRasters(World& world, const std::vector<const Sprite*>& sprites, const View& view,
                   const SDL_Rect& clip, int pieceSide, bool argbCopy, Held& held) {
  SvgRasters& rasters = world.system<SvgRasters>();
  std::vector<Wanted> wanted;
  const float soonX = kSoonMargin * static_cast<float>(clip.w),
              soonY = kSoonMargin * static_cast<float>(clip.h);
  for (const Sprite* s : sprites) {
    const std::string& path = s->picture();
    if (path.empty()) continue;
    const SvgFile& file = rasters.file(path);
    if (!file.why.empty() || file.shade) continue;
    Patch p;
    if (!spritePatch(world, *s, file.natural, p)) continue;
    const ScreenMap m = view.map(s->object().worldTransform());
    const bool visible = sdlColor(s->color).a > 0;
    if (!reaches(m, p, clip, 2 * soonX, 2 * soonY) || held.whole(path)) continue;
    int width = 0, height = 0;  // the tiles' raster while they fit the scale, else the view's
    const bool tilesHeld = held.tiles(path, width, height);
    if (!tilesHeld) wholeRasterSize(file.natural, file.cuts, view.ppuY, pieceSide, width, height);
    if (held.tilesOn() && file.cuts && tiledLook(m, p, width, height, clip)) {
      const std::vector<RasterPiece> tiles = rasterTiles(width, height, pieceSide);
      for (std::size_t i = 0; i < tiles.size(); ++i) {
        Patch tp;
        if (!tilePatch(p, tiles[i].part, tp) || !reaches(m, tp, clip, 2 * soonX, 2 * soonY)) continue;
        const Reach reach = visible && reaches(m, tp, clip, 1, 1) ? Reach::kShown
                            : reaches(m, tp, clip, soonX, soonY)  ? Reach::kSoon
                                                                  : Reach::kKept;
        if (held.tile(path, width, height, static_cast<int>(i), reach) || reach == Reach::kKept) continue;
        wanted.push_back({&path, width, height, static_cast<int>(i), long(tiles[i].width) * tiles[i].height,
                          reach == Reach::kShown ? RasterPool::kNow : RasterPool::kSoon});
      }
      continue;
    }
    const bool shown = visible && reaches(m, p, clip, 1, 1);
    if (!shown && !reaches(m, p, clip, soonX, soonY)) continue;
    if (tilesHeld) wholeRasterSize(file.natural, file.cuts, view.ppuY, pieceSide, width, height);
    wanted.push_back({&path, width, height, kWholeRaster, long(width) * height,
                      shown ? RasterPool::kNow : RasterPool::kSoon});
  }
  std::stable_sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) {
    if (a.urgency != b.urgency) return a.urgency == RasterPool::kNow;
    return a.pixels > b.pixels;
  });
  for (const Wanted& w : wanted)
    rasters.request(*w.path, w.width, w.height, pieceSide, argbCopy, w.urgency, w.tile);
}

}  // namespace

void prepareFirstFrame(World& world) {
  View view;
  SDL_Rect clip{};
  if (!viewOf(world, view, clip)) return;
  std::vector<const Sprite*> sprites;
  world.forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
      if (const auto* sprite = dynamic_cast<const Sprite*>(c.get()); sprite && c->enabled() && !c->removed())
        sprites.push_back(sprite);
  });
  // For the window, whose renderer is the GPU's (it draws in software only where there is none).
  NothingHeld nothing;
  askForRasters(world, sprites, view, clip, kMaxSide, false, nothing);
}

void Renderer::State::drawSprite(const Sprite& s) {
  Affine placed = s.object().worldTransform();
  placed.t.x += s.nudge.x;
  placed.t.y += s.nudge.y;
  drawLook({s.picture(), s.pivot, s.clip, s.tileSize, s.color, s.material}, placed, s.object().name());
}

void Renderer::State::drawLook(const Look& s, const Affine& placed, std::string_view owner) {
  if (s.color.a <= 0) return;
  const std::string& path = s.path;
  if (path.empty()) return;
  SvgPicture& pic = picture(path);
  if (pic.failed) return;
  Patch p;
  if (!lookPatch(world, s.pivot, s.clip, s.tileSize, s.material, pic.natural, p)) return;
  const ScreenMap m = view.map(placed);
  const SDL_Color color = sdlColor(s.color);
  // Nothing of it would reach the screen: no pixel to draw, and no raster made for it yet.
  if (color.a == 0 || !reaches(m, p, clip, 1, 1)) return;
  if (pic.shade) {
    fillShade(m, p, pic.shadeColour, color);
    return;
  }
  if (!rasterFits(pic)) {
    int width = pic.tiles.width, height = pic.tiles.height;
    if (!tilesFit(pic.tiles)) rasterSize(pic.natural, ppu, width, height);
    if (tilesOn && pic.cuts && tiledLook(m, p, width, height, clip)) {
      drawTiles(pic, path, m, p, color, owner);
      return;
    }
  }
  if (!raster(pic, path)) return;

  for (const Piece& piece : pic.sprite.pieces)
    SDL_SetTextureBlendMode(piece.sheet.texture,
                            piece.opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (p.u0 == 0 && p.u1 == 1 && p.v0 == 0 && p.v1 == 1) {
    // Each piece as a whole picture of its own; they meet as tiles do.
    bool copied = true;
    for (const Piece& piece : pic.sprite.pieces) {
      Patch part = p;  // the piece's share of the sprite's rectangle
      part.x0 = p.x0 + (p.x1 - p.x0) * piece.u0, part.x1 = p.x0 + (p.x1 - p.x0) * piece.u1;
      part.y0 = p.y0 + (p.y1 - p.y0) * piece.v0, part.y1 = p.y0 + (p.y1 - p.y0) * piece.v1;
      if (!(copied = copyWhole(m, part, piece.sheet, color, piece.pixels))) break;  // skewed: only the first
    }
    if (copied) return;
  }
  patch(m, p, color, owner, pic.sprite);
}

// The tiles of a picture that reach the screen, made first if they are not yet (the others near
// the view were asked for by askForRasters). Drawn whole, each goes where the whole raster has its
// pixels; clipped, the made ones go as the pieces of a raster.
void Renderer::State::drawTiles(SvgPicture& pic, const std::string& path, const ScreenMap& m, const Patch& p,
                                SDL_Color color, std::string_view owner) {
  if (!tilesFit(pic.tiles)) {
    int width = 0, height = 0;
    rasterSize(pic.natural, ppu, width, height);
    resetTiles(pic, path, width, height);
  }
  if (!pic.sprite.pieces.empty()) {  // a whole raster of another scale is of no more use
    forgetBakesOf(pic.sprite);
    pic.sprite.clear();
  }
  Tiles& t = pic.tiles;
  std::vector<std::size_t>& shown = tilesShown;
  shown.clear();
  for (std::size_t i = 0; i < t.layout.size(); ++i) {
    Patch tp;
    if (!tilePatch(p, t.layout[i].part, tp) || !reaches(m, tp, clip, 1, 1)) continue;
    t.wanted[i] = frame;
    shown.push_back(i);
  }
  if (!makeTiles(pic, path, shown)) return;
  std::erase_if(shown, [&](std::size_t i) { return t.blank[i]; });
  for (std::size_t i : shown)
    SDL_SetTextureBlendMode(t.made[i].sheet.texture,
                            t.made[i].opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (p.u0 == 0 && p.u1 == 1 && p.v0 == 0 && p.v1 == 1) {
    for (std::size_t i : shown) drawTile(t, i, m, p, color);
    return;
  }
  Raster some;  // borrows the tiles' textures
  for (std::size_t i : shown) some.pieces.push_back(t.made[i]);
  patch(m, p, color, owner, some);
}

// A tile of an upright picture drawn whole: the whole raster's piece goes where copyWhole would put
// it, and the tile over its share of it, so the frame is the one the whole raster draws.
void Renderer::State::drawTile(const Tiles& t, std::size_t tile, const ScreenMap& m, const Patch& p,
                               SDL_Color color) {
  const RasterPiece& cut = t.layout[tile];
  const RasterPiece& whole = t.pieces[static_cast<std::size_t>(cut.piece)];
  const SDL_Rect to =
      edges(m.apply(p.x0 + (p.x1 - p.x0) * whole.part.left, p.y0 + (p.y1 - p.y0) * (1 - whole.part.bottom)),
            m.apply(p.x0 + (p.x1 - p.x0) * whole.part.right, p.y0 + (p.y1 - p.y0) * (1 - whole.part.top)));
  if (to.w < 1 || to.h < 1) return;
  const bool flipX = m.a < 0;  // as copyWhole mirrors
  const bool flipY = m.e > 0;
  const bool oneToOne = !flipX && !flipY && to.w <= whole.width && to.w >= whole.width - 1 &&
                        to.h <= whole.height && to.h >= whole.height - 1;
  const Piece& piece = t.made[tile];
  if (oneToOne) {  // pixel for pixel, the whole raster's last row or column perhaps left out
    const SDL_Rect at{to.x + cut.x, to.y + cut.y, std::min(cut.width, to.w - cut.x),
                      std::min(cut.height, to.h - cut.y)};
    if (at.w >= 1 && at.h >= 1)
      copyUpright(piece.sheet, {0, 0, at.w, at.h}, at, false, false, true, color, piece.pixels);
    return;
  }
  // Scaled, the tile covers its share of the piece: in whole pixels for the software renderer, whose
  // nearest sampling starts afresh in each tile (so a pixel may show its neighbour's raster pixel);
  // exactly on the GPU, which then samples each pixel where the whole raster would.
  const float kx = static_cast<float>(to.w) / static_cast<float>(whole.width),
              ky = static_cast<float>(to.h) / static_cast<float>(whole.height);
  float x0 = static_cast<float>(cut.x) * kx, x1 = static_cast<float>(cut.x + cut.width) * kx;
  float y0 = static_cast<float>(cut.y) * ky, y1 = static_cast<float>(cut.y + cut.height) * ky;
  if (flipX) std::tie(x0, x1) = std::pair(static_cast<float>(to.w) - x1, static_cast<float>(to.w) - x0);
  if (flipY) std::tie(y0, y1) = std::pair(static_cast<float>(to.h) - y1, static_cast<float>(to.h) - y0);
  auto pixel = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
  const SDL_Rect at{to.x + pixel(x0), to.y + pixel(y0), pixel(x1) - pixel(x0), pixel(y1) - pixel(y0)};
  const SDL_FRect exact{static_cast<float>(to.x) + x0, static_cast<float>(to.y) + y0, x1 - x0, y1 - y0};
  if (at.w < 1 || at.h < 1) return;
  copyUpright(piece.sheet, piece.sheet.all(), at, flipX, flipY, false, color, piece.pixels, &exact);
}

// A shade is its one colour over the sprite's rectangle, tinted as a copy of its raster would be.
void Renderer::State::fillShade(const ScreenMap& m, const Patch& p, SDL_Color shade, SDL_Color tint) {
  auto times = [](Uint8 a, Uint8 b) { return static_cast<Uint8>(a * b / 255); };
  const SDL_Color c{times(shade.r, tint.r), times(shade.g, tint.g), times(shade.b, tint.b),
                    times(shade.a, tint.a)};
  if (c.a == 0) return;
  if (std::fabs(m.b) < 1e-3f && std::fabs(m.d) < 1e-3f) {  // upright: whole pixels, as a copy's
    const SDL_Rect to = edges(m.apply(p.x0, p.y0), m.apply(p.x1, p.y1));
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(sdl, &to);
    return;
  }
  const bool turnedQuarter = std::fabs(m.a) < 1e-3f && std::fabs(m.e) < 1e-3f;
  quad({m.apply(p.x0, p.y0), c, {0, 1}}, {m.apply(p.x1, p.y0), c, {1, 1}}, {m.apply(p.x1, p.y1), c, {1, 0}},
       {m.apply(p.x0, p.y1), c, {0, 0}}, turnedQuarter);
  flush(plain);
}

void Renderer::State::drawImage(const Image& image) {
  if (image.color.a <= 0 || !image.picture() || !(image.size.x > 0 && image.size.y > 0)) return;
  Shown* m = texture(image.picture());
  if (!m) return;
  // Fitted into the box, its shape kept, centred.
  const float fit = std::min(image.size.x / static_cast<float>(m->sheet.width),
                             image.size.y / static_cast<float>(m->sheet.height));
  const float w = static_cast<float>(m->sheet.width) * fit, h = static_cast<float>(m->sheet.height) * fit;
  const float left = -image.pivot.x * image.size.x + (image.size.x - w) / 2;
  const float bottom = -image.pivot.y * image.size.y + (image.size.y - h) / 2;
  const Patch p{left, left + w, bottom, bottom + h, 0, 1, 0, 1};
  const ScreenMap map = view.map(image.object().worldTransform());
  const SDL_Color color = sdlColor(image.color);
  SDL_SetTextureBlendMode(m->sheet.texture,
                          m->opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (copyWhole(map, p, m->sheet, color, m->pixels)) return;
  Raster whole;  // borrows the picture's texture
  whole.pieces.push_back({m->sheet});
  patch(map, p, color, image.object().name(), whole);
}

// A whole picture whose transform has no skew is one copy, turned and mirrored by SDL: in its
// software renderer many times faster than the same two triangles. Upright, its edges are whole
// pixels (see lowEdge), and at the size it was rasterised it goes pixel for pixel (most
// sprites, at scale 1), losing at most the raster's last row or column.
bool Renderer::State::copyWhole(const ScreenMap& m, const Patch& p, const Sheet& sheet, SDL_Color color,
                                const SDL_Surface* source) {
  SDL_Texture* texture = sheet.texture;
  const float lenX = std::hypot(m.a, m.d), lenY = std::hypot(m.b, m.e);
  if (!(lenX > 0 && lenY > 0) || std::fabs(m.a * m.b + m.d * m.e) > 1e-4f * lenX * lenY)
    return false;  // skewed
  auto tinted = [&](auto&& draw) {
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    draw();
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  };
  if (std::fabs(m.d) <= 1e-4f * lenX && std::fabs(m.b) <= 1e-4f * lenY) {  // upright, maybe mirrored
    const SDL_Rect to = edges(m.apply(p.x0, p.y0), m.apply(p.x1, p.y1));
    if (to.w < 1 || to.h < 1) return true;
    const bool flipX = m.a < 0;  // the object's x runs leftwards on screen
    const bool flipY = m.e > 0;  // its y runs downwards
    const bool fits = !flipX && !flipY && to.w <= sheet.width && to.w >= sheet.width - 1 &&
                      to.h <= sheet.height && to.h >= sheet.height - 1;
    copyUpright(sheet, fits ? SDL_Rect{0, 0, to.w, to.h} : sheet.all(), to, flipX, flipY, fits, color,
                source);
    return true;
  }
  if (software && source) {
    if (const Baked* b = bakedTurn(source, sheet, m, p, color)) {
      SDL_RenderCopy(sdl, b->texture, nullptr, &b->to);
      return true;
    }
  }
  // The picture's x axis points along the image of the object's x; the picture's top is the
  // object's +y, so a transform that keeps screen orientation needs the picture flipped.
  const float w = lenX * (p.x1 - p.x0), h = lenY * (p.y1 - p.y0);
  const SDL_FPoint centre = m.apply((p.x0 + p.x1) / 2, (p.y0 + p.y1) / 2);
  const SDL_FRect to{centre.x - w / 2, centre.y - h / 2, w, h};
  const SDL_Rect from = sheet.all();
  const double angle = std::atan2(m.d, m.a) / kDegToRad;
  const bool mirrored = m.a * m.e - m.b * m.d > 0;
  tinted([&] {
    SDL_RenderCopyExF(sdl, texture, &from, &to, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  });
  return true;
}

// An upright copy of part of a sheet (from its top left corner) between whole pixels, mirrored as
// asked; `oneToOne` when it goes pixel for pixel.
void Renderer::State::copyUpright(const Sheet& sheet, const SDL_Rect& from, const SDL_Rect& to, bool flipX,
                                  bool flipY, bool oneToOne, SDL_Color color, const SDL_Surface* source,
                                  const SDL_FRect* exact) {
  SDL_Texture* texture = sheet.texture;
  const bool plainColour = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
  // SDL's software renderer scales, mirrors and tints a copy slowly; a look that holds still
  // is baked once and then goes as a plain copy.
  if (software && source && !(oneToOne && plainColour)) {
    Sheet shown = sheet;
    shown.width = from.w, shown.height = from.h;
    if (SDL_Texture* b = bakedCopy(source, shown, to.w, to.h, flipX, flipY, color)) {
      SDL_RenderCopy(sdl, b, nullptr, &to);
      return;
    }
  }
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  if (exact && !software)
    SDL_RenderCopyExF(sdl, texture, &from, exact, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  else if (flip == 0) SDL_RenderCopy(sdl, texture, &from, &to);
  else SDL_RenderCopyEx(sdl, texture, &from, &to, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
}

namespace {
std::uint32_t packColor(SDL_Color c) {
  return std::uint32_t(c.r) << 24 | std::uint32_t(c.g) << 16 | std::uint32_t(c.b) << 8 | c.a;
}
Uint32 tint(Uint32 px, SDL_Color c) {
  const Uint32 a = (px >> 24) * c.a / 255, r = ((px >> 16) & 255) * c.r / 255,
               g = ((px >> 8) & 255) * c.g / 255, b = (px & 255) * c.b / 255;
  return a << 24 | r << 16 | g << 8 | b;
}
}  // namespace

Renderer::State::Baked* Renderer::State::steadyBake(const BakeKey& key) {
  auto [it, made] = baked.try_emplace(key);
  Baked& b = it->second;
  const bool steady = !made && b.lastFrame + 1 >= frame;
  b.lastFrame = frame;
  if (b.texture) return &b;
  if (!steady) return nullptr;
  if (baked.size() > kMaxBaked) {  // looks that keep changing: start over rather than grow
    clearBaked();
    return nullptr;
  }
  return &b;
}

const Renderer::State::Baked* Renderer::State::bakedTurn(const SDL_Surface* source, const Sheet& sheet,
                                                         const ScreenMap& m, const Patch& p,
                                                         SDL_Color color) {
  const BakeKey key{source, 0, 0, false, false, packColor(color), {m.a, m.b, m.c, m.d, m.e, m.f}, 0, 0};
  Baked* b = steadyBake(key);
  if (!b || b->texture) return b;
  const auto [minX, maxX, minY, maxY] = screenBox(m, p);
  const int ox = static_cast<int>(std::floor(minX)), oy = static_cast<int>(std::floor(minY));
  const int width = static_cast<int>(std::ceil(maxX)) - ox, height = static_cast<int>(std::ceil(maxY)) - oy;
  const float det = m.a * m.e - m.b * m.d;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || std::fabs(det) < 1e-9f)
    return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  const auto* in = static_cast<const Uint8*>(source->pixels);
  auto* dst = static_cast<Uint8*>(out->pixels);
  // Each screen pixel's centre taken back into the picture; nearest sampling.
  for (int y = 0; y < height; ++y) {
    auto* to = reinterpret_cast<Uint32*>(dst + y * out->pitch);
    const float sy = static_cast<float>(oy + y) + 0.5f - m.f;
    for (int x = 0; x < width; ++x) {
      const float sx = static_cast<float>(ox + x) + 0.5f - m.c;
      const float u = ((m.e * sx - m.b * sy) / det - p.x0) / (p.x1 - p.x0);
      const float v = ((-m.d * sx + m.a * sy) / det - p.y0) / (p.y1 - p.y0);
      if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) {
        to[x] = 0;
        continue;
      }
      const int px = std::min(sheet.width - 1, static_cast<int>(u * static_cast<float>(sheet.width)));
      const int py = std::min(sheet.height - 1, static_cast<int>((1 - v) * static_cast<float>(sheet.height)));
      to[x] = tint(reinterpret_cast<const Uint32*>(in + py * source->pitch)[px], color);
    }
  }
  b->texture = SDL_CreateTextureFromSurface(sdl, out);
  SDL_FreeSurface(out);
  if (!b->texture) return nullptr;
  SDL_SetTextureBlendMode(b->texture, SDL_BLENDMODE_BLEND);
  b->to = {ox, oy, width, height};
  return b;
}

SDL_Texture* Renderer::State::bakedSpark(const SDL_Surface* source, const Sheet& sheet, int width, int height,
                                         SDL_Color color) {
  if (width > 256 || height > 256) return nullptr;
  const BakeKey key{source, width, height, false, false, packColor(color), {}, 0, 0};
  if (auto it = sparks.find(key); it != sparks.end()) return it->second.texture;
  if (sparks.size() >= kMaxSparkLooks) return nullptr;
  Baked& b = sparks[key];
  b.texture = bake(source, sheet, width, height, false, false, color);
  return b.texture;
}

SDL_Texture* Renderer::State::bakedCopy(const SDL_Surface* source, const Sheet& sheet, int width, int height,
                                        bool flipX, bool flipY, SDL_Color color) {
  if (width > kMaxSide || height > kMaxSide) return nullptr;
  Baked* b =
      steadyBake({source, width, height, flipX, flipY, packColor(color), {}, sheet.width, sheet.height});
  if (!b || b->texture) return b ? b->texture : nullptr;
  b->texture = bake(source, sheet, width, height, flipX, flipY, color);
  return b->texture;
}

SDL_Texture* Renderer::State::bake(const SDL_Surface* source, const Sheet& sheet, int width, int height,
                                   bool flipX, bool flipY, SDL_Color color) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  // Nearest sampling, as the software renderer scales; the tint multiplies every channel.
  const auto* in = static_cast<const Uint8*>(source->pixels);
  auto* dst = static_cast<Uint8*>(out->pixels);
  for (int y = 0; y < height; ++y) {
    int sy =
        std::min(sheet.height - 1, static_cast<int>((static_cast<float>(y) + 0.5f) * sheet.height / height));
    if (flipY) sy = sheet.height - 1 - sy;
    const auto* row = reinterpret_cast<const Uint32*>(in + sy * source->pitch);
    auto* to = reinterpret_cast<Uint32*>(dst + y * out->pitch);
    for (int x = 0; x < width; ++x) {
      int sx =
          std::min(sheet.width - 1, static_cast<int>((static_cast<float>(x) + 0.5f) * sheet.width / width));
      if (flipX) sx = sheet.width - 1 - sx;
      to[x] = tint(row[sx], color);
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, out);
  SDL_FreeSurface(out);
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

void Renderer::State::drawText(const Text& t) {
  if (t.text.empty() || t.color.a <= 0 || !(t.size > 0)) return;
  // Line heights on a ladder of about 12% steps, so a zoom redraws a text now and then, not always.
  const float wanted = std::clamp(t.size * ppu, 4.0f, 512.0f);
  const int pixels =
      static_cast<int>(std::lround(std::pow(1.12f, std::round(std::log(wanted) / std::log(1.12f)))));
  TextImage* img = textImage(t, pixels);
  if (!img) return;
  const float unitsPerPixel = t.size / static_cast<float>(img->lineHeight);
  const float w = static_cast<float>(img->width) * unitsPerPixel,
              h = static_cast<float>(img->height) * unitsPerPixel;
  const float left = t.align == TextAlign::Left ? 0 : t.align == TextAlign::Right ? -w : -w / 2;
  const Patch p{left, left + w, -h / 2, h / 2, 0, 1, 0, 1};
  const ScreenMap m = view.map(t.object().worldTransform());
  const Sheet sheet{img->texture, img->width, img->height};
  if (copyWhole(m, p, sheet, sdlColor(t.color))) return;
  Raster whole;  // borrows the text's texture
  whole.pieces.push_back({sheet});
  patch(m, p, sdlColor(t.color), t.object().name(), whole);
}

namespace {
// Particle rasters come in sizes about 19% apart, so a shrinking spark is drawn from a raster a
// little bigger than itself rather than magnified, and the sizes made stay few.
int particleSide(float pixels) {
  const float rung =
      std::ceil(4 * std::log2(std::clamp(pixels, 1.0f, static_cast<float>(kMaxParticleSide))) - 1e-3f);
  return std::min(kMaxParticleSide, static_cast<int>(std::ceil(std::exp2(rung / 4) - 1e-3f)));
}
}  // namespace

void Renderer::State::drawParticles(const ParticleEmitter& e) {
  const auto particles = e.particles();
  if (particles.empty()) return;
  // One picture per image index (0: image, k: moreImages[k - 1]), looked up once per emitter.
  struct Look {
    SvgPicture* picture = nullptr;  // null: a plain square
    const std::string* file = nullptr;
    float width = 1, height = 1;  // of the particle's size: the longer side is 1
    bool ok = true;
  };
  std::array<Look, 8> looks{};
  const std::size_t kinds = std::min<std::size_t>(looks.size(), e.moreImages.size() + 1);
  for (std::size_t k = 0; k < kinds; ++k) {
    const std::string& file = k == 0 ? e.image : e.moreImages[k - 1];
    if (file.empty()) continue;
    SvgPicture& pic = picture(file);
    looks[k] = {&pic, &file, 1, 1, !pic.failed};
    if (pic.failed) continue;
    const float longer = std::max(pic.natural.x, pic.natural.y);
    looks[k].width = pic.natural.x / longer, looks[k].height = pic.natural.y / longer;
  }
  // A tint change costs SDL's software renderer dearly, so sparks of one picture and tint go
  // together (their order among themselves does not show).
  sparkOrder.clear();
  for (std::uint32_t i = 0; i < particles.size(); ++i)
    if (particles[i].color.a > 0 && particles[i].size > 0) sparkOrder.push_back(i);
  auto key = [&](std::uint32_t i) {
    const Particle& q = particles[i];
    const SDL_Color c = sdlColor(q.color);
    return std::uint64_t(q.imageIndex) << 32 | std::uint64_t(c.r) << 24 | std::uint64_t(c.g) << 16 |
           std::uint64_t(c.b) << 8 | c.a;
  };
  if (software)
    std::stable_sort(sparkOrder.begin(), sparkOrder.end(), [&](auto a, auto b) { return key(a) < key(b); });
  SDL_Texture* lastTexture = nullptr;
  std::uint32_t lastColour = 0;
  std::vector<SDL_Texture*>& tintedTextures = tintedScratch;
  tintedTextures.clear();
  for (std::uint32_t i : sparkOrder) {
    const Particle& q = particles[i];
    const Look& look = looks[q.imageIndex < kinds ? q.imageIndex : 0];
    if (!look.ok) continue;
    const float side = q.size * view.ppuY;
    const float w = side * look.width, h = side * look.height;
    // Rasterised at about the size it is drawn, never magnified from the picture's own size.
    SDL_Texture* texture = plain;
    SDL_Rect from{0, 0, 4, 4};
    const Piece* piece = nullptr;
    if (look.picture) {
      const Raster* r = particleRaster(*look.picture, *look.file, particleSide(std::max(w, h)));
      if (!r || r->pieces.empty()) continue;
      piece = &r->pieces.front();  // at most kMaxParticleSide: one piece
      texture = piece->sheet.texture;
      from = piece->sheet.all();
    }
    const SDL_Color c = sdlColor(q.color);
    const SDL_FPoint at = view.point(q.position.x, q.position.y);
    const SDL_FRect to{at.x - w / 2, at.y - h / 2, w, h};
    // Scene angles turn anticlockwise; the screen's, clockwise. SDL's software renderer turns a
    // copy by making a turned surface each time, which a few hundred sparks cannot afford: in
    // screenshots they fly unturned.
    if (software && piece && piece->pixels) {
      // A spark's size and tint repeat from frame to frame: baked, it goes as a plain copy.
      const int pw = std::max(1, static_cast<int>(std::lround(w))),
                ph = std::max(1, static_cast<int>(std::lround(h)));
      if (SDL_Texture* b = bakedSpark(piece->pixels, piece->sheet, pw, ph, c)) {
        const SDL_Rect at1{static_cast<int>(std::lround(at.x - static_cast<float>(pw) / 2)),
                           static_cast<int>(std::lround(at.y - static_cast<float>(ph) / 2)), pw, ph};
        SDL_RenderCopy(sdl, b, nullptr, &at1);
        continue;
      }
    }
    if (const std::uint32_t colour = packColor(c); texture != lastTexture || colour != lastColour) {
      lastTexture = texture, lastColour = colour;
      SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(texture, c.a);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      tintedTextures.push_back(texture);
    }
    if (software) SDL_RenderCopyF(sdl, texture, &from, &to);
    else SDL_RenderCopyExF(sdl, texture, &from, &to, -q.rotation, nullptr, SDL_FLIP_NONE);
  }
  for (SDL_Texture* t : tintedTextures) {
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
  }
}

void Renderer::draw() {
  State& s = *s_;
  s.frame += 1;
  if (const std::uint64_t ends = s.world.system<SceneEnds>().count; ends != s.sceneEnds) {
    s.sceneEnds = ends;
    s.clearScene();
  }
  SDL_RenderSetClipRect(s.sdl, nullptr);
  const SDL_Color bars = sdlColor(kBars);
  SDL_SetRenderDrawColor(s.sdl, bars.r, bars.g, bars.b, 255);
  SDL_RenderClear(s.sdl);

  if (!viewOf(s.world, s.view, s.clip)) return;
  const SDL_Color back = sdlColor(Camera::main(s.world)->background);
  const PixelRect v = Camera::main(s.world)->viewport();
  SDL_SetRenderDrawBlendMode(s.sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(s.sdl, back.r, back.g, back.b, 255);
  const SDL_FRect viewRect{v.x, v.y, v.width, v.height};
  SDL_RenderFillRectF(s.sdl, &viewRect);
  SDL_RenderSetClipRect(s.sdl, &s.clip);
  s.ppu = s.view.ppuY;

  s.items.clear();
  s.world.forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    const auto components = o.components();
    for (std::uint32_t i = 0; i < components.size(); ++i) {
      const Component* c = components[i].get();
      if (!c->enabled() || c->removed()) continue;
      if (const auto* sprite = dynamic_cast<const Sprite*>(c))
        s.items.push_back({sprite->sortingOrder, o.serial(), i, Kind::Sprite, c});
      else if (const auto* image = dynamic_cast<const Image*>(c))
        s.items.push_back({image->sortingOrder, o.serial(), i, Kind::Image, c});
      else if (const auto* text = dynamic_cast<const Text*>(c))
        s.items.push_back({text->sortingOrder, o.serial(), i, Kind::Text, c});
      else if (const auto* emitter = dynamic_cast<const ParticleEmitter*>(c))
        s.items.push_back({emitter->sortingOrder, o.serial(), i, Kind::Particles, c});
    }
  });
  // The overlay's pictures come after the scene's drawings of their sorting order.
  s.world.system<Overlay>().forEach([&](const OverlayPicture& p) {
    s.items.push_back({p.order, std::numeric_limits<std::uint64_t>::max(), 0, Kind::Overlay, nullptr, &p});
  });
  std::sort(s.items.begin(), s.items.end());
  s.sprites.clear();
  for (const Item& item : s.items)
    if (item.kind == Kind::Sprite) s.sprites.push_back(static_cast<const Sprite*>(item.component));
  // What this renderer holds already, and the tiles that are near the view this frame.
  struct Held {
    State& s;
    bool tilesOn() { return s.tilesOn; }
    bool whole(const std::string& path) {
      auto it = s.pictures.find(path);
      return it != s.pictures.end() && s.rasterFits(it->second);
    }
    bool tiles(const std::string& path, int& width, int& height) {
      auto it = s.pictures.find(path);
      if (it == s.pictures.end() || !s.tilesFit(it->second.tiles)) return false;
      width = it->second.tiles.width, height = it->second.tiles.height;
      return true;
    }
    bool tile(const std::string& path, int width, int height, int tile, Reach reach) {
      return s.holdTile(s.picture(path), path, width, height, tile, reach);
    }
  } held{s};
  askForRasters(s.world, s.sprites, s.view, s.clip, s.pieceSide, s.software, held);

  for (const Item& item : s.items) {
    switch (item.kind) {
      case Kind::Sprite:
        s.drawSprite(*static_cast<const Sprite*>(item.component));
        break;
      case Kind::Image:
        s.drawImage(*static_cast<const Image*>(item.component));
        break;
      case Kind::Text:
        s.drawText(*static_cast<const Text*>(item.component));
        break;
      case Kind::Particles:
        s.drawParticles(*static_cast<const ParticleEmitter*>(item.component));
        break;
      case Kind::Overlay: {
        const OverlayPicture& p = *item.picture;
        static const std::string kNoMaterial;
        s.drawLook({p.image, p.pivot, p.clip, p.tileSize, p.color, kNoMaterial}, p.placed, "the overlay");
        break;
      }
    }
  }
  s.sweepTiles();
  SDL_RenderSetClipRect(s.sdl, nullptr);
}

}  // namespace derrick
