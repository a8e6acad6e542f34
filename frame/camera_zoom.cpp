/*
 * Two mirrored coroutines resize the main camera in small steps while a tween moves it. Both hold
 * accumulated by reference across their waits, so the caller's field must outlive the routine.
 */
#include "frame/camera_zoom.h"

#include "platform/render/camera.h"
#include "platform/tween/tween.h"

namespace derrick {

namespace {

Camera& mainCamera(World& world) { return world.find("Main Camera").get<Camera>(); }

void startMove(World& world, const CameraZoom& zoom) {
  moveTo(world.find("Main Camera"),
         {.x = zoom.to.x, .y = zoom.to.y, .time = zoom.moveTime, .easetype = Ease::linear});
}

}  // namespace

Routine zoomOut(World& world, float& accumulated, CameraZoom zoom) {
  co_await wait(zoom.firstWait);
  startMove(world, zoom);
  while (mainCamera(world).size <= zoom.until) {
    co_await wait(0.01f);
    accumulated += world.clock().deltaTime;
    // Counted from zoom.from, not the current size: with from 3.2 and 0.5 accumulated, the size
    // becomes 3.7 wherever it stood before.
    mainCamera(world).size = zoom.from + accumulated;
    co_await wait(0.001f);
  }
}

Routine zoomIn(World& world, float& accumulated, CameraZoom zoom) {
  co_await wait(zoom.firstWait);
  startMove(world, zoom);
  while (mainCamera(world).size > zoom.until) {
    co_await wait(0.01f);
    accumulated += world.clock().deltaTime;
    mainCamera(world).size = zoom.from - accumulated;
    co_await wait(0.001f);
  }
}

}  // namespace derrick
