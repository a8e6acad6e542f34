/*
 * Checks that a raster pool with worker threads gives the same pixels as one without, and that
 * failed, cancelled or abandoned jobs leave it usable. Both tests submit jobs, keep the handles
 * and redeem them with take. The taker then owns the surfaces in a result and must free them.
 */
#include "platform/render/raster_pool.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

using namespace derrick;

namespace {

// The circle moves and grows with i (i = 2 gives cx 44, r 22), so a result handed to the wrong
// handle shows up as differing pixels.
std::shared_ptr<const std::string> picture(int i) {
  return std::make_shared<const std::string>(
      "<svg width='200' height='120'><rect width='200' height='120' fill='#40c0ff'/><circle cx='" +
      std::to_string(30 + 7 * i) + "' cy='60' r='" + std::to_string(20 + i) +
      "' fill='#ffcc2e' stroke='#2b2541' stroke-width='6'/></svg>");
}

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
  // Two null surfaces count as different, so a pair of failed rasters can't pass as a match.
  if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
  // Rows are compared over w * 4 bytes, not the pitch, because padding may differ; this holds only
  // for four-byte pixels.
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                    static_cast<std::size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

}  // namespace

TEST(RasterPool, WorkersMakeThePixelsThatTheTakingThreadWouldAlone) {
  RasterPool alone(0), four(4);
  EXPECT_EQ(alone.workers(), 0);
  std::vector<RasterPool::Handle> a, b;
  for (int i = 0; i < 12; ++i) {
    // Pieces of one picture as well as whole ones.
    const SvgPart part = i % 3 == 0 ? SvgPart{0.25f, 0, 0.75f, 1} : SvgPart{};
    // Sizes differ by job too: i = 3 asks for 153 × 93 without an ARGB copy, i = 4 for 154 × 94
    // with one.
    const RasterJob job{picture(i), {200, 120}, part, 150 + i, 90 + i, i % 2 == 0};
    a.push_back(alone.submit(job, i % 2 ? RasterPool::kSoon : RasterPool::kNow));
    b.push_back(four.submit(job, i % 2 ? RasterPool::kSoon : RasterPool::kNow));
  }
  for (int i = 11; i >= 0; --i) {  // taken in any order
    SCOPED_TRACE(i);
    RasterResult x = alone.take(a[i]), y = four.take(b[i]);
    ASSERT_TRUE(x.made() && y.made());
    EXPECT_EQ(x.argb != nullptr, i % 2 == 0) << "the ARGB copy, when asked for";
    EXPECT_TRUE(samePixels(x.surface, y.surface));
    if (x.argb) {
      EXPECT_EQ(x.argb->format->format, SDL_PIXELFORMAT_ARGB8888);
      EXPECT_TRUE(samePixels(x.argb, y.argb));
    }
    EXPECT_TRUE(x.opaque && y.opaque) << "a sky-blue field under the whole picture";
    x.free();
    y.free();
    EXPECT_FALSE(four.take(b[i]).made()) << "a result is handed over once";
  }
}

TEST(RasterPool, ABrokenPictureMakesNoSurfaceAndDroppedOrUntakenJobsCostNothingLater) {
  RasterPool pool(2);
  const RasterJob broken{std::make_shared<const std::string>("this is not a picture"), {10, 10}, {}, 10, 10};
  EXPECT_FALSE(pool.take(pool.submit(broken, RasterPool::kNow)).made());
  const RasterJob good{picture(1), {200, 120}, {}, 400, 240};
  std::vector<RasterPool::Handle> dropped;
  // Eight jobs for two workers: when the cancels come, some may be waiting, running or already
  // finished.
  for (int i = 0; i < 8; ++i) dropped.push_back(pool.submit(good, RasterPool::kSoon));
  for (const auto& job : dropped) pool.cancel(job);
  EXPECT_FALSE(pool.take(dropped.back()).made()) << "a dropped job hands over nothing";
  RasterResult kept = pool.take(pool.submit(good, RasterPool::kNow));
  EXPECT_TRUE(kept.made());
  kept.free();
  (void)pool.submit(good, RasterPool::kSoon);  // never taken: freed with the pool (the leak check sees it)
}
