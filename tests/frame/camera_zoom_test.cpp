// The closing zooms: half a unit of size a second while the camera moves, with each level's limit.

#include "frame/camera_zoom.h"

#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "tests/frame/kit_stage.h"

using namespace derrick;
using derrick::testing::KitStage;

namespace {

// The accumulators live here, outside the routine, because the zooms advance them in place and a
// test can preset or clear them mid-run. A negative endedAt means no zoom has finished.
struct Zoomer : Component {
  float camZoomOut = 0, camZoomIn = 0;
  double endedAt = -1;
  Routine out(CameraZoom zoom) {
    co_await zoomOut(world(), camZoomOut, zoom);
    endedAt = world().clock().time;
  }
  Routine in(CameraZoom zoom) {
    co_await zoomIn(world(), camZoomIn, zoom);
    endedAt = world().clock().time;
  }
};

struct ZoomStage : KitStage {
  Zoomer& level = world.create("level").add<Zoomer>();
  ZoomStage() { get("Main Camera").setPosition({-4.8f, 3.2f, -10}); }
  bool runUntilEnded(double timeout) {
    // Steps whole frames and stops at the first one after which the routine has ended; false means
    // the timeout ran out first.
    for (int i = static_cast<int>(timeout / kDt); i > 0 && level.endedAt < 0; --i) frame();
    return level.endedAt >= 0;
  }
};

}  // namespace

TEST(CameraZoom, ZoomsOutHalfAUnitASecondFromItsFirstPassToPastTheLevelsLimit) {
  for (float until : {6.3f, 6.2f}) {
    ZoomStage s;
    startRoutine(s.level, s.level.out({.to = {0, 0}, .until = until}));
    const double began = s.world.clock().time;
    s.frame();  // the first wait; the move starts
    EXPECT_EQ(s.camera().size, 3.2f);
    EXPECT_TRUE(isTweening(s.get("Main Camera"), TweenKind::move));
    s.frame();
    EXPECT_NEAR(s.camera().size, 3.2f + KitStage::kDt, 1e-5f) << "the first pass adds one frame's duration";
    ASSERT_TRUE(s.runUntilEnded(10));
    EXPECT_GT(s.camera().size, until);
    // The zoom ends on the pass that crosses the limit, so the size overshoots by less than two
    // steps.
    EXPECT_LT(s.camera().size, until + 2 * KitStage::kDt);
    // For a limit of 6.3 there are 3.1 units to grow; each pass adds one frame's duration but
    // takes two frames, hence 6.2 seconds.
    EXPECT_NEAR(s.level.endedAt - began, 2 * (until - 3.2f), 0.1) << "two frames a pass";
    s.run(0.5);
    EXPECT_NEAR(s.get("Main Camera").position().x, 0, 0.01f);
    EXPECT_NEAR(s.get("Main Camera").position().y, 0, 0.01f);
    EXPECT_EQ(s.get("Main Camera").position().z, -10) << "z unchanged";
  }
}

TEST(CameraZoom, AResetDuringTheFirstWaitStartsTheZoomAgainFromTheBaseSize) {
  // The pump level's second zoom-out: the accumulator still holds the first one's time.
  ZoomStage s;
  s.camera().size = 3.2f;
  s.level.camZoomOut = 3.1f;
  startRoutine(s.level, s.level.out({.to = {0, 0}, .until = 6.3f}));
  // Cleared after the start but before the first wait is over, so the first pass adds to zero
  // rather than to 3.1.
  s.level.camZoomOut = 0;
  s.frames(2);
  EXPECT_NEAR(s.camera().size, 3.2f + KitStage::kDt, 1e-5f);
}

TEST(CameraZoom, ASizeAlreadyPastTheLimitEndsAfterTheFirstWaitAndTheMovesStart) {
  ZoomStage s;
  s.camera().size = 7;
  startRoutine(s.level, s.level.out({.to = {0, 0}, .until = 6.2f}));
  s.frames(2);
  EXPECT_GT(s.level.endedAt, 0);
  EXPECT_EQ(s.camera().size, 7);
  EXPECT_EQ(s.level.camZoomOut, 0);
  s.run(6.5);
  EXPECT_NEAR(s.get("Main Camera").position().x, 0, 0.01f) << "the move goes on by itself";
}

TEST(CameraZoom, ZoomsInFromTheWideViewBackToTheBaseSize) {
  ZoomStage s;
  s.camera().size = 6.3f;
  s.get("Main Camera").setPosition({0, 0, -10});
  startRoutine(s.level, s.level.in({.firstWait = 0.1f, .to = {-4.8f, 3.18f}, .from = 6.3f, .until = 3.2f}));
  s.run(0.1);
  EXPECT_EQ(s.camera().size, 6.3f) << "still in its first wait";
  ASSERT_TRUE(s.runUntilEnded(10));
  EXPECT_LE(s.camera().size, 3.2f);
  EXPECT_GT(s.camera().size, 3.2f - 2 * KitStage::kDt);
  // The 0.1 second wait, then 6.3 down to 3.2 at half a unit a second: 3.1 / 0.5 = 6.2 seconds.
  EXPECT_NEAR(s.level.endedAt, 0.1 + 6.2, 0.15);
  // The accumulator counts up while the size shrinks, so it ends near the 3.1 units travelled.
  EXPECT_NEAR(s.level.camZoomIn, 3.1f, 2 * KitStage::kDt);
}
