#pragma once
// Offscreen: the frame drawn by SDL's software renderer into a surface of the Display's screen
// size, with no window and no video driver. Screenshots of headless runs (and of a window, so
// the file never depends on the graphics card) and the renderer's tests use it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/world.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace derrick {

class Renderer;

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Rgba, Rgba) = default;
};

class Offscreen {
 public:
  explicit Offscreen(World& world);
  ~Offscreen();
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  // Draws the current frame (a new surface when the screen size changed); valid until the next call.
  SDL_Surface* draw();
  // A pixel of the last frame drawn; black outside it.
  [[nodiscard]] Rgba pixel(int x, int y) const;
  // Draws the frame and writes it as a PNG file (making its folder); false, with why, when it cannot.
  bool save(const std::filesystem::path& file, std::string& why);

  [[nodiscard]] Renderer& renderer();

 private:
  void makeTarget();
  World& world_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace derrick
