/*
 * Draws the scene in software into a surface it owns, for reading single pixels or saving a PNG.
 * makeTarget builds the surface, then the SDL renderer on it, then the Renderer on that, and
 * teardown runs in reverse because each uses the one before. A changed screen size makes draw
 * rebuild all three, so a surface or Renderer obtained earlier is then gone.
 */
#include "platform/render/offscreen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include <SDL.h>

#include "platform/render/display.h"
#include "platform/render/png_file.h"
#include "platform/render/renderer.h"

namespace derrick {

Offscreen::Offscreen(World& world) : world_(world) { makeTarget(); }

Offscreen::~Offscreen() {
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Offscreen::makeTarget() {
  const Screen screen = world_.system<Display>().screen();
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
  // Stays null if the surface cannot be made, so that failure reaches the throw below too.
  sdl_ = nullptr;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, screen.width, screen.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) throw std::runtime_error(std::string("render: no software renderer: ") + SDL_GetError());
  renderer_ = std::make_unique<Renderer>(world_, sdl_);
}

Renderer& Offscreen::renderer() { return *renderer_; }

SDL_Surface* Offscreen::draw() {
  const Screen screen = world_.system<Display>().screen();
  if (screen.width != surface_->w || screen.height != surface_->h) makeTarget();
  renderer_->draw();
  // SDL may queue drawing commands; the flush carries them out before anyone reads the surface.
  SDL_RenderFlush(sdl_);
  return surface_;
}

Rgba Offscreen::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
  // Rows are pitch bytes apart, which can be more than four times the width.
  const auto* row =
      static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
  const std::uint8_t* p = row + x * 4;  // RGBA32: bytes in this order on any machine
  return {p[0], p[1], p[2], p[3]};
}

bool Offscreen::save(const std::filesystem::path& file, std::string& why) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    why = "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  SDL_Surface* frame = draw();
  // Encoded in memory, then written with every write checked: SDL's file writer does not tell
  // when the disk is full, and a screenshot cut short must fail the script line.
  std::string png;
  if (std::string fault; !encodePng(frame, png, fault)) {
    why = "cannot encode " + file.string() + ": " + fault;
    return false;
  }
  std::FILE* f = std::fopen(file.c_str(), "wb");
  // The flush pushes buffered bytes out, so a full disk can show up here as well as at the close.
  const bool written = f && std::fwrite(png.data(), 1, png.size(), f) == png.size() && std::fflush(f) == 0;
  // Saved because fclose may overwrite errno; the message uses this value when the open or write
  // failed, and the later one when only the close did.
  const int error = errno;
  const bool closed = f && std::fclose(f) == 0;
  if (!written || !closed) {
    why = "cannot write " + file.string() + " (" + std::strerror(written ? errno : error) + ")";
    return false;
  }
  return true;
}

}  // namespace derrick
