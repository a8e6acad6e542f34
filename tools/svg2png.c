// Rasterises one SVG to PNG through SDL_image, the loader the game itself uses, so a sheet
// shows exactly what nanosvg draws (not what a fuller SVG renderer would make of the file).
// Built on demand by tools/contact-sheet; usage: svg2png IN.svg OUT.png [SCALE]
#include <stdio.h>
#include <stdlib.h>

#include <SDL.h>
#include <SDL_image.h>

static SDL_Surface* load(const char* path, int width, int height) {
  SDL_RWops* rw = SDL_RWFromFile(path, "rb");
  if (!rw) return NULL;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return s;
}

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: svg2png IN.svg OUT.png [SCALE]\n");
    return 2;
  }
  const double scale = argc == 4 ? atof(argv[3]) : 1.0;
  SDL_Surface* s = load(argv[1], 0, 0);  // 0 x 0: the picture's own size
  if (s && scale > 0 && scale != 1.0) {
    const int w = (int)(s->w * scale + 0.5), h = (int)(s->h * scale + 0.5);
    SDL_FreeSurface(s);
    s = load(argv[1], w, h);
  }
  if (!s) {
    fprintf(stderr, "svg2png: %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  const int rc = IMG_SavePNG(s, argv[2]) == 0 ? 0 : 1;
  if (rc) fprintf(stderr, "svg2png: %s: %s\n", argv[2], IMG_GetError());
  SDL_FreeSurface(s);
  return rc;
}
