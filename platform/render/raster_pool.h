#pragma once
// RasterPool: SVG pictures rasterised on a few worker threads, so that a scene's pictures are
// made side by side, and the first scene's while the window is still opening. Only the
// rasteriser runs there: a job is a picture's text and the piece of it to make, its result a
// surface; textures, the game and everything else stay on the main thread.
//
// A job that no worker has begun when it is taken runs on the taking thread. So a pool without
// workers (DERRICK_THREADS off, as in the browser build, which has no threads) runs the very same
// jobs one picture after another, and the pixels are the same either way.
//
//   RasterPool pool;                                   // workers start with the first job
//   auto job = pool.submit({svg, natural, {}, 640, 480}, RasterPool::kNow);
//   RasterResult r = pool.take(job);                   // waits for it, or makes it here

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/svg.h"

struct SDL_Surface;

namespace derrick {

struct RasterJob {
  std::shared_ptr<const std::string> svg;  // the file's text, shared with the caller
  Vec2 natural{};                          // svgSize's answer
  SvgPart part{};
  int width = 0, height = 0;
  bool argbCopy = false;  // also the same pixels in ARGB8888, which the software renderer bakes from
};

// The caller's to free; both null when the picture does not parse.
struct RasterResult {
  SDL_Surface* surface = nullptr;  // as SDL_image made it
  SDL_Surface* argb = nullptr;     // the copy in ARGB8888, when asked for
  bool opaque = false;             // no pixel lets the background through
  bool clear = false;              // every pixel does: there is nothing to draw
  [[nodiscard]] bool made() const { return surface; }
  void free();
};

class RasterPool {
 public:
  struct Ticket;
  using Handle = std::shared_ptr<Ticket>;
  enum Urgency : bool { kSoon = false, kNow = true };

  // Hardware threads, at most four; none in a build without threads.
  static int defaultWorkers();

  explicit RasterPool(int workers = defaultWorkers());
  // Drops what is queued and waits for the jobs being made; surfaces nobody took are freed.
  ~RasterPool();
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;

  // Queues a job; those needed now go before those made ahead of need.
  Handle submit(RasterJob job, Urgency urgency);
  // The job's result, once: waits for a worker that has begun it, or makes it on this thread.
  RasterResult take(const Handle& job);
  // A job no longer wanted: skipped if not begun, and its surface freed when made.
  void cancel(const Handle& job);

  [[nodiscard]] int workers() const { return workers_; }

 private:
  struct State;
  int workers_ = 0;
  std::unique_ptr<State> s_;
};

// Makes one job where it is called: the rasteriser, and whether every pixel is opaque.
RasterResult rasterise(const RasterJob& job);

}  // namespace derrick
