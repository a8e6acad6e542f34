#include "frame/tap_target.h"

#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace derrick {

void TapTarget::setOn(World& world, bool on) {
  world.find(pointer_).get<Sprite>().color = white(on ? 1.0f : 0.0f);
  world.find(target_).get<Button>().setTapEnabled(on);
  offered_ = on;
}

void TapTarget::withhold(World& world) { setOn(world, false); }

void TapTarget::offer(World& world) { setOn(world, true); }

bool TapTarget::take(World& world) {
  if (!offered_) return false;
  setOn(world, false);
  return true;
}

bool TapTarget::take(Component& receiver, Turn turn) {
  World& world = receiver.world();
  if (!take(world)) return false;
  rotateTo(world.find(target_), {.z = turn.z,
                                 .time = turn.time,
                                 .easetype = Ease::linear,
                                 .oncomplete = std::move(turn.oncomplete),
                                 .oncompletetarget = receiver.object().ref(),
                                 .oncompleteparams = turn.oncompleteparams});
  return true;
}

}  // namespace derrick
