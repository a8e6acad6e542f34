/*
 * Takes a pipe from the finger to its place: a held pipe is lifted and marked, a delivered one
 * loses its handle and is seated, then linear tweens sink it and move the camera. The drag steps
 * act only while inPlay() returns a hold. seatPipe has to come before sink, because it stops the
 * pipe's tweens and would cancel a sink already running.
 */
#include "frame/pipes.h"

#include <utility>

#include "frame/sounds.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/sprite.h"

namespace derrick {

// A missing child is reported as a data fault and comes back as null, so callers test the result.
SceneObject* PipeDrag::firstChild() {
  SceneObject* child = object().child(0);
  if (!child)
    world().dataFault("pipes: '" + object().name() +
                      "' has no child: give the pipe its end as its first child");
  return child;
}

void PipeDrag::downWork() {
  const std::optional<Hold> hold = inPlay();
  if (!hold) return;
  commonDown(hold->marker);
  if (SceneObject* child = firstChild()) setSortingOrder(*child, hold->childOrder);
}

void PipeDrag::releaseWork() {
  const std::optional<Hold> hold = inPlay();
  if (!hold) return;
  commonRelease(hold->marker);
  // Without restoreChild the child keeps the order the lift gave it.
  if (hold->restoreChild)
    if (SceneObject* child = firstChild()) setSortingOrder(*child, sort_ord);
}

SceneObject& seatPipe(World& world, SceneObject& pipe, const PipeSeat& seat) {
  dropHandle(pipe);
  if (seat.dropCollider) pipe.remove<BoxCollider>();
  // Tweens stop before the position is written, or a running one could carry the pipe off its
  // seat.
  stopTweens(pipe);
  if (!seat.marker.empty()) hide(world, seat.marker);
  // The parent changes first because seat.local is measured in the new parent's space.
  if (!seat.parent.empty()) pipe.setParent(&world.find(seat.parent));
  pipe.setLocalPosition(seat.local);
  if (seat.order) pipe.get<Sprite>().sortingOrder = *seat.order;
  if (seat.childOrder) {
    if (SceneObject* child = pipe.child(0)) child->get<Sprite>().sortingOrder = *seat.childOrder;
    else
      world.dataFault("pipes: '" + pipe.name() +
                      "' has no child to seat: give the pipe its end as its first child");
  }
  playRandom(world, "random");
  return pipe;
}

// Pipe 1 goes to firstDepth, pipe 2 and later to laterDepth. Only the move carries the completion,
// so growing as well does not send it twice.
void PipeSink::sink(SceneObject& pipe, int number, std::string oncomplete, ObjectRef receiver) const {
  moveTo(pipe, {.x = x,
                .y = depthOf(number),
                .islocal = true,
                .time = time,
                .easetype = Ease::linear,
                .oncomplete = std::move(oncomplete),
                .oncompletetarget = receiver});
  if (grow) scaleTo(pipe, {.x = grow->x, .y = grow->y, .time = time, .easetype = Ease::linear});
}

void panCamera(World& world, float localY, float time, std::string oncomplete, ObjectRef receiver) {
  moveTo(world.find("Main Camera"), {.y = localY,
                                     .islocal = true,
                                     .time = time,
                                     .easetype = Ease::linear,
                                     .oncomplete = std::move(oncomplete),
                                     .oncompletetarget = receiver});
}

}  // namespace derrick
