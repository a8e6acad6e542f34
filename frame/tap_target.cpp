/*
 * Keeps marker, tap handling and the offered_ flag in step by changing them together in setOn.
 * Both forms of take test the flag first, so one offer yields one accepted tap.
 */
#include "frame/tap_target.h"

#include "frame/by_name.h"
#include "platform/tween/tween.h"

namespace derrick {

void TapTarget::setOn(World& world, bool on) {
  setAlpha(world, pointer_, on ? 1.0f : 0.0f);
  setTap(world, target_, on);
  offered_ = on;
}

// offered_ starts false without touching the scene; this call brings marker and tap handling into
// line with it.
void TapTarget::withhold(World& world) { setOn(world, false); }

void TapTarget::offer(World& world) { setOn(world, true); }

bool TapTarget::take(World& world) {
  if (!offered_) return false;
  setOn(world, false);
  return true;
}

bool TapTarget::take(Component& receiver, Turn turn) {
  World& world = receiver.world();
  // The offer is spent before the spin starts, so another tap during the spin is refused.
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
