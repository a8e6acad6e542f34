/*
 * Carries out the wrench's moves at a bolt: it snaps on, rocks until something stops its tweens,
 * then returns home, and level code drives the order through timed calls and tween completions.
 */
#include "frame/wrench.h"

#include <string>

#include "frame/drag.h"
#include "platform/time/time.h"
#include "platform/ui/sprite.h"

namespace derrick {

void snapHeld(SceneObject& held, Vec2 at, std::optional<int> order) {
  dropHandle(held);
  stopTweens(held);
  if (order) held.get<Sprite>().sortingOrder = *order;
  held.setLocalPosition({at.x, at.y, 0});
}

bool Wrench::offered(World& world) const { return world.find(name).tryGet<DragHandle>() != nullptr; }

SceneObject& Wrench::snap(World& world, int n) const {
  SceneObject& wrench = world.find(name);
  if (n < 1 || static_cast<std::size_t>(n) > bolts.size()) {
    world.dataFault("wrench: '" + std::string(name) + "' has no snap position for bolt " + std::to_string(n) +
                    " (the level gives " + std::to_string(bolts.size()) + ")");
    // A bad number leaves the wrench as it was, handle and tweens included.
    return wrench;
  }
  snapHeld(wrench, bolts[static_cast<std::size_t>(n) - 1], orderAtBolt);
  return wrench;
}

void Wrench::rockFor(Component& timer, std::string_view method, float seconds) const {
  SceneObject& wrench = timer.world().find(name);
  wrench.rotateZ(rockAngle);
  // With rockAngle -30 an upright wrench swings between -30 and 0.
  rotateTo(wrench, {.z = 0, .time = swingTime, .easetype = Ease::linear, .looptype = LoopType::pingPong});
  invoke(timer, method, seconds);
}

void Wrench::move(Component& receiver, Vec2 to, TweenRequest request) const {
  request.x = to.x;
  request.y = to.y;
  request.islocal = true;
  if (request.oncompletetarget.empty()) request.oncompletetarget = receiver.object().ref();
  moveTo(receiver.world().find(name), request);
}

void Wrench::goHome(Component& receiver, TweenRequest request) const {
  SceneObject& wrench = receiver.world().find(name);
  // The rocking has no end of its own, so it must stop before the angle is set, or it would turn
  // the wrench again. Stopping after move would end the trip home.
  stopTweens(wrench);
  wrench.setLocalEulerAngles({0, 0, 0});
  move(receiver, home, std::move(request));
}

}  // namespace derrick
