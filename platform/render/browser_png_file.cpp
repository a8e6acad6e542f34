/*
 * Encodes a surface as PNG straight into the caller's string, through a write-only SDL stream
 * whose write callback appends there.
 */
#include <SDL.h>
#include <SDL_image.h>

#include "platform/render/png_file.h"

namespace derrick {

bool encodePng(SDL_Surface* frame, std::string& out, std::string& why) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    why = SDL_GetError();
    return false;
  }
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
  rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    // SDL expects the number of items written, not bytes.
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  // The 1 makes SDL_image close the stream, which runs the close callback and frees it.
  if (IMG_SavePNG_RW(frame, rw, 1) != 0) {
    why = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace derrick
