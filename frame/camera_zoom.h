#pragma once
// The camera's closing zooms: the camera moves to a point of the scene while its orthographic
// size grows (or shrinks) by one frame's duration in each pass of a loop; each pass waits
// 0.01 s and 0.001 s, and as every wait lasts at least one frame, a pass takes two frames and
// the size changes by about half a unit a second. The level keeps the accumulated time in its
// own field, which it may reset while the zoom is in its first wait.
//
//   Routine s1::CamZoomOut() {
//     co_await zoomOut(world(), camZoomOut, {.to = {0, 0}, .until = 6.3f});
//     log("scene end");
//     ...
//   }
//
// The camera is "Main Camera"; its move is linear and calls nothing.

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/time/time.h"

namespace derrick {

struct CameraZoom {
  float firstWait = 0.01f;  // before the move starts
  Vec2 to{};                // where the camera moves meanwhile, in scene values
  float moveTime = 6.2f;
  float from = 3.2f;   // the size counted from: from + accumulated (out), from − accumulated (in)
  float until = 6.3f;  // out: passes run while the size is at most this; in: while above it
};

// Ends once the size has passed `until`.
Routine zoomOut(World& world, float& accumulated, CameraZoom zoom);
Routine zoomIn(World& world, float& accumulated, CameraZoom zoom);

}  // namespace derrick
