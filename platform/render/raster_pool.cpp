/*
 * Makes surfaces from SVG jobs, in one of two builds chosen by DERRICK_THREADS. With threads,
 * submit queues a ticket, a worker or take claims it by moving its step from Queued to Making, and
 * take hands the result out once. One mutex guards the queues and, once a ticket is queued, its
 * step and result; rasterising runs outside it. Without threads, take does the work itself and no
 * lock is needed.
 */
#include "platform/render/raster_pool.h"

#include <algorithm>
#include <deque>
#include <vector>

#include <SDL.h>

#if DERRICK_THREADS
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace derrick {

namespace {

// Whether no pixel lets the background through, and whether every pixel does (nothing to draw).
void coverage(const SDL_Surface* s, bool& opaque, bool& clear) {
  opaque = clear = false;
  // A format without four-byte pixels or an alpha mask leaves both answers false, so its picture
  // is blended like one of mixed alpha.
  if (s->format->BytesPerPixel != 4 || s->format->Amask == 0) return;
  const Uint32 mask = s->format->Amask;
  opaque = clear = true;
  // One solid and one transparent pixel settle both answers as false, so the remaining rows are
  // skipped.
  for (int y = 0; y < s->h && (opaque || clear); ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const Uint32 alpha = row[x] & mask;
      opaque = opaque && alpha == mask;
      clear = clear && alpha == 0;
    }
  }
}

enum class Step : std::uint8_t { Queued, Making, Made, Taken, Dropped };

}  // namespace

void RasterResult::free() {
  if (surface) SDL_FreeSurface(surface);
  if (argb) SDL_FreeSurface(argb);
  surface = argb = nullptr;
}

RasterResult rasterise(const RasterJob& job) {
  RasterResult r;
  r.surface = rasteriseSvg(*job.svg, job.natural, job.part, job.width, job.height);
  if (!r.surface) return r;
  coverage(r.surface, r.opaque, r.clear);
  // When the ARGB copy fails the first surface goes too, so a caller never gets half of what it
  // asked for.
  if (job.argbCopy && !(r.argb = SDL_ConvertSurfaceFormat(r.surface, SDL_PIXELFORMAT_ARGB8888, 0))) r.free();
  return r;
}

struct RasterPool::Ticket {
  RasterJob job;
  Step step = Step::Queued;
  RasterResult result;
  ~Ticket() { result.free(); }
};

#if DERRICK_THREADS

struct RasterPool::State {
  std::mutex mutex;
  std::condition_variable work, made;
  std::deque<Handle> now, soon;
  std::vector<std::thread> threads;
  bool stopping = false;

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      work.wait(lock, [&] { return stopping || !now.empty() || !soon.empty(); });
      if (stopping) return;
      std::deque<Handle>& queue = now.empty() ? soon : now;
      Handle t = std::move(queue.front());
      queue.pop_front();
      if (t->step != Step::Queued) continue;  // taken by its caller, or dropped
      t->step = Step::Making;
      lock.unlock();
      RasterResult r = rasterise(t->job);
      lock.lock();
      t->result = r;  // a dropped job's surface goes with its ticket
      // The job may have been cancelled while the lock was open; Dropped must stand, or take would
      // hand it out.
      if (t->step == Step::Making) t->step = Step::Made;
      // All takers share this condition, so waking just one could wake the wrong ticket's.
      made.notify_all();
    }
  }
};

int RasterPool::defaultWorkers() {
  // hardware_concurrency may answer 0 when it does not know, which becomes 1; 16 becomes 4.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

RasterPool::RasterPool(int workers) : workers_(std::max(0, workers)), s_(std::make_unique<State>()) {}

RasterPool::~RasterPool() {
  {
    std::lock_guard lock(s_->mutex);
    // Set under the lock, so no worker can test the condition, miss the change and then sleep
    // through the notify.
    s_->stopping = true;
  }
  s_->work.notify_all();
  // A worker finishes the job it is making before it sees the flag, and State must outlive it.
  for (std::thread& t : s_->threads) t.join();
}

RasterPool::Handle RasterPool::submit(RasterJob job, Urgency urgency) {
  auto t = std::make_shared<Ticket>();
  t->job = std::move(job);
  if (workers_ == 0) return t;  // made when taken
  {
    std::lock_guard lock(s_->mutex);
    // Started with the first job, so a world that never draws never has threads.
    while (static_cast<int>(s_->threads.size()) < workers_) s_->threads.emplace_back([this] { s_->run(); });
    (urgency == kNow ? s_->now : s_->soon).push_back(t);
  }
  s_->work.notify_one();
  return t;
}

RasterResult RasterPool::take(const Handle& t) {
  std::unique_lock lock(s_->mutex);
  if (t->step == Step::Queued) {
    t->step = Step::Making;  // a worker that comes to it passes it by
    lock.unlock();
    RasterResult r = rasterise(t->job);
    lock.lock();
    t->result = r;
  } else {
    s_->made.wait(lock, [&] { return t->step != Step::Making; });
  }
  if (t->step == Step::Taken || t->step == Step::Dropped) return {};
  const RasterResult r = t->result;
  // The surfaces are now the caller's; left here, the ticket's destructor would free them as well.
  t->result = {};
  t->step = Step::Taken;
  return r;
}

void RasterPool::cancel(const Handle& t) {
  std::lock_guard lock(s_->mutex);
  if (t->step != Step::Taken) t->step = Step::Dropped;  // a surface still to come goes with the ticket
}

#else  // no threads: every job is made when it is taken

struct RasterPool::State {};

int RasterPool::defaultWorkers() { return 0; }

RasterPool::RasterPool(int) : workers_(0), s_(std::make_unique<State>()) {}

RasterPool::~RasterPool() = default;

RasterPool::Handle RasterPool::submit(RasterJob job, Urgency) {
  auto t = std::make_shared<Ticket>();
  t->job = std::move(job);
  return t;
}

RasterResult RasterPool::take(const Handle& t) {
  if (t->step != Step::Queued) return {};
  t->step = Step::Taken;
  // The result never enters the ticket, so its destructor has nothing to free.
  return rasterise(t->job);
}

void RasterPool::cancel(const Handle& t) {
  if (t->step == Step::Queued) t->step = Step::Dropped;
}

#endif

}  // namespace derrick
