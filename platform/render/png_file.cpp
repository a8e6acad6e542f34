#include "platform/render/png_file.h"

#include <csetjmp>
#include <cstdint>
#include <png.h>

#include <SDL.h>

namespace derrick {

namespace {

void append(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// libpng reports a fault by longjmp to the setjmp in encodePng; its message is kept on the way.
void fault(png_structp png, png_const_charp message) {
  *static_cast<const char**>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

}  // namespace

bool encodePng(SDL_Surface* frame, std::string& out, std::string& why) {
  if (!frame || frame->format->format != SDL_PIXELFORMAT_RGBA32) {
    why = "not an RGBA32 frame";
    return false;
  }
  const char* message = nullptr;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, fault, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    why = "libpng cannot start";
    return false;
  }
  // Nothing between here and the longjmp owns anything but libpng's two structures.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    why = message ? message : "libpng failed";
    return false;
  }
  png_set_write_fn(png, &out, append, nullptr);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame->w), static_cast<png_uint_32>(frame->h), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  auto* row = static_cast<std::uint8_t*>(frame->pixels);  // RGBA32: R, G, B, A bytes on any machine
  for (int y = 0; y < frame->h; ++y, row += frame->pitch) png_write_row(png, row);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace derrick
