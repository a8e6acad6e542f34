#include "platform/app/app.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Pictures come and go in blocks of megabytes (rasters, their textures' uploads). glibc would
  // raise its mmap threshold after the first such block is freed and keep later ones in the heap,
  // where a freed block is seldom given back: a fixed threshold returns each one when freed
  // (the land route peaks 15 % lower in a window).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  return derrick::runApp(argc, argv);
}
