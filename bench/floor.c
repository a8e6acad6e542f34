/* The floor under the game's whole-run timings: a bare SDL2 program that opens the window the
 * game opens (same title, size, flags and renderer) and draws the frame the game draws for a
 * scene with nothing in it: the bars' colour, the 3:2 view filled, presented. Nothing else.
 * bench/window_timings.sh runs it beside derrick and reports derrick's figures as ratios to it,
 * since absolute times on a shared machine say little.
 *
 *   derrick_floor [--quit-after-frames N] [--audio] [--clear-only]
 *
 * With --quit-after-frames it prints, as the game does, "first-frame NS": the wall clock
 * (CLOCK_REALTIME, ns) when its first frame was presented, so the timings can tell start-up
 * from shutting down.
 * --audio opens the default sound device after the first frame, as the game does, and feeds it
 * silence, so the figures with a sound device compare like with like.
 * --clear-only only clears. Under Xvfb the GL driver is Mesa's llvmpipe, and a clear is the one
 * thing it does without compiling a shader: the first shape drawn wakes its compiler (LLVM),
 * about 12 MiB more of resident memory in any program that shows anything. */

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static void silence(void* user, Uint8* stream, int bytes) {
  (void)user;
  memset(stream, 0, (size_t)bytes);
}

int main(int argc, char** argv) {
  int quitAfter = 0, audio = 0, clearOnly = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--quit-after-frames") == 0 && i + 1 < argc) quitAfter = atoi(argv[++i]);
    else if (strcmp(argv[i], "--audio") == 0) audio = 1;
    else if (strcmp(argv[i], "--clear-only") == 0) clearOnly = 1;
    else {
      fprintf(stderr, "usage: derrick_floor [--quit-after-frames N] [--audio] [--clear-only]\n");
      return 2;
    }
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Derrick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 853,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_AudioDeviceID device = 0;
  int frames = 0;
  for (int open = 1; open;) {
    for (SDL_Event e; SDL_PollEvent(&e);)
      if (e.type == SDL_QUIT) open = 0;
    SDL_SetRenderDrawColor(renderer, 46, 54, 69, 255);
    SDL_RenderClear(renderer);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (!clearOnly && w > 0 && h > 0) {
      const int vw = w * 2 < h * 3 ? w : h * 3 / 2, vh = w * 2 < h * 3 ? w * 2 / 3 : h;
      const SDL_Rect view = {(w - vw) / 2, (h - vh) / 2, vw, vh};
      SDL_SetRenderDrawColor(renderer, 135, 196, 235, 255);
      SDL_RenderFillRect(renderer, &view);
    }
    SDL_RenderPresent(renderer);
    if (frames == 0 && quitAfter > 0) {
      struct timespec now;
      clock_gettime(CLOCK_REALTIME, &now);
      printf("first-frame %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
      fflush(stdout);
    }
    if (++frames == quitAfter) break;
    if (frames == 1 && audio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want, got;
      SDL_zero(want);
      want.freq = 44100;
      want.format = AUDIO_F32SYS;
      want.channels = 2;
      want.samples = 512;
      want.callback = silence;
      device = SDL_OpenAudioDevice(NULL, 0, &want, &got, 0);
      if (device) SDL_PauseAudioDevice(device, 0);
    }
  }
  if (device) SDL_CloseAudioDevice(device);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
