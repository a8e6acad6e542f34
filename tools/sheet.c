// Lays pictures out on one labelled PNG sheet: SVGs drawn by SDL_image (the game's own loader,
// so the sheet shows what nanosvg draws), PNGs (screenshots) scaled with a linear filter, labels
// in the game's own font. Built on demand by tools/contact-sheet, which needs nothing beyond
// the game's own libraries.
//
//   sheet [-s SCALE] [-b RRGGBB] [-c COLUMNS] [-f FONT.ttf] OUT.png LABEL FILE [LABEL FILE ...]
//
// A label's "\n" (backslash, n) breaks it onto a second line. Every tile is as big as the biggest
// picture; a picture smaller than its tile sits in its middle.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

enum { kPadX = 12, kPadY = 8, kPoint = 13, kMaxLines = 4 };

static int endsWith(const char* s, const char* tail) {
  const size_t n = strlen(s), m = strlen(tail);
  return n >= m && SDL_strcasecmp(s + n - m, tail) == 0;
}

static SDL_Surface* svgAt(const char* path, int width, int height) {
  SDL_RWops* rw = SDL_RWFromFile(path, "rb");
  if (!rw) return NULL;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
  SDL_RWclose(rw);
  return s;
}

// The picture at SCALE times its own size, as 32-bit ARGB; NULL with SDL's error set.
static SDL_Surface* load(const char* path, double scale) {
  SDL_Surface* raw = endsWith(path, ".svg") ? svgAt(path, 0, 0) : IMG_Load(path);
  if (!raw) return NULL;
  const int w = (int)(raw->w * scale + 0.5), h = (int)(raw->h * scale + 0.5);
  if (endsWith(path, ".svg") && (w != raw->w || h != raw->h)) {
    SDL_FreeSurface(raw);  // redrawn at the size, not stretched
    raw = svgAt(path, w > 0 ? w : 1, h > 0 ? h : 1);
    if (!raw) return NULL;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!argb || (argb->w == w && argb->h == h) || w < 1 || h < 1) return argb;
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (scaled && SDL_SoftStretchLinear(argb, NULL, scaled, NULL) != 0) {
    SDL_FreeSurface(scaled);
    scaled = NULL;
  }
  SDL_FreeSurface(argb);
  return scaled;
}

// Splits a label at its "\n" markers, in place; returns the number of lines.
static int splitLines(char* label, char* lines[kMaxLines]) {
  int n = 0;
  lines[n++] = label;
  for (char* p = label; *p && n < kMaxLines; ++p)
    if (p[0] == '\\' && p[1] == 'n') {
      *p = '\0';
      lines[n++] = p + 2;
    }
  return n;
}

static void usage(void) {
  fprintf(stderr, "usage: sheet [-s SCALE] [-b RRGGBB] [-c COLUMNS] [-f FONT.ttf] OUT.png LABEL FILE...\n");
}

int main(int argc, char** argv) {
  double scale = 1.0;
  unsigned background = 0xa9dcf7;
  int columns = 6;
  const char* font = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";
  int a = 1;
  for (; a + 1 < argc && argv[a][0] == '-' && argv[a][1] && !argv[a][2]; a += 2) {
    switch (argv[a][1]) {
      case 's':
        scale = atof(argv[a + 1]);
        break;
      case 'b':
        background = (unsigned)strtoul(argv[a + 1] + (argv[a + 1][0] == '#'), NULL, 16);
        break;
      case 'c':
        columns = atoi(argv[a + 1]);
        break;
      case 'f':
        font = argv[a + 1];
        break;
      default:
        usage();
        return 2;
    }
  }
  const char* out = a < argc ? argv[a++] : NULL;
  const int count = (argc - a) / 2;
  if (!out || count < 1 || (argc - a) % 2 != 0 || scale <= 0 || columns < 1) {
    usage();
    return 2;
  }
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    fprintf(stderr, "sheet: %s\n", SDL_GetError());
    return 1;
  }
  TTF_Font* face = TTF_OpenFont(font, kPoint);
  if (!face) {
    fprintf(stderr, "sheet: %s: %s\n", font, TTF_GetError());
    return 1;
  }

  SDL_Surface** pictures = calloc((size_t)count, sizeof *pictures);
  SDL_Surface** labels = calloc((size_t)count * kMaxLines, sizeof *labels);
  int tileW = 1, tileH = 1, labelH = 0, failed = 0;
  const SDL_Color ink = {0x2b, 0x25, 0x41, 0xff};
  for (int i = 0; i < count; ++i) {
    const char* file = argv[a + 2 * i + 1];
    pictures[i] = load(file, scale);
    if (!pictures[i]) {
      fprintf(stderr, "sheet: cannot draw %s: %s\n", file, SDL_GetError());
      failed = 1;
      continue;
    }
    if (pictures[i]->w > tileW) tileW = pictures[i]->w;
    if (pictures[i]->h > tileH) tileH = pictures[i]->h;
    char* lines[kMaxLines];
    const int n = splitLines(argv[a + 2 * i], lines);
    int h = 0;
    for (int l = 0; l < n; ++l) {
      SDL_Surface* text = TTF_RenderUTF8_Blended(face, *lines[l] ? lines[l] : " ", ink);
      labels[i * kMaxLines + l] = text;
      if (text) {
        h += text->h;
        if (text->w > tileW) tileW = text->w;
      }
    }
    if (h > labelH) labelH = h;
  }

  const int cols = count < columns ? count : columns, rows = (count + columns - 1) / columns;
  const int cellW = tileW + 2 * kPadX, cellH = tileH + labelH + 2 * kPadY;
  SDL_Surface* sheet =
      SDL_CreateRGBSurfaceWithFormat(0, cols * cellW, rows * cellH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!sheet) {
    fprintf(stderr, "sheet: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(sheet, NULL,
               SDL_MapRGB(sheet->format, background >> 16, (background >> 8) & 0xff, background & 0xff));
  for (int i = 0; i < count; ++i) {
    const int x = (i % columns) * cellW + kPadX, y = (i / columns) * cellH + kPadY;
    if (pictures[i]) {
      SDL_Rect at = {x + (tileW - pictures[i]->w) / 2, y + (tileH - pictures[i]->h) / 2, 0, 0};
      SDL_SetSurfaceBlendMode(pictures[i], SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(pictures[i], NULL, sheet, &at);
    }
    int ty = y + tileH;
    for (int l = 0; l < kMaxLines; ++l) {
      SDL_Surface* text = labels[i * kMaxLines + l];
      if (!text) continue;
      SDL_Rect at = {x + (tileW - text->w) / 2, ty, 0, 0};
      SDL_BlitSurface(text, NULL, sheet, &at);
      ty += text->h;
      SDL_FreeSurface(text);
    }
    SDL_FreeSurface(pictures[i]);
  }
  if (IMG_SavePNG(sheet, out) != 0) {
    fprintf(stderr, "sheet: %s: %s\n", out, IMG_GetError());
    failed = 1;
  }
  SDL_FreeSurface(sheet);
  free(pictures);
  free(labels);
  TTF_CloseFont(face);
  TTF_Quit();
  SDL_Quit();
  return failed;
}
