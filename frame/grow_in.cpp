/*
 * Grows a named object to its scale with one elastic tween; growNext does this for the way out and
 * adds the closing effect and sound.
 */
#include "frame/grow_in.h"

#include "frame/by_name.h"
#include "platform/tween/tween.h"

namespace derrick {

void growIn(Component& receiver, std::string_view name, float scale, std::string oncomplete) {
  // The completion goes to the receiver's object, not to the one that grows.
  scaleTo(receiver.world().find(name), {.x = scale,
                                        .y = scale,
                                        .time = 0.7f,
                                        .easetype = Ease::easeOutElastic,
                                        .oncomplete = std::move(oncomplete),
                                        .oncompletetarget = receiver.object().ref()});
}

void growNext(Component& receiver, float scale, std::string oncomplete) {
  growIn(receiver, kNextButton, scale, std::move(oncomplete));
  World& world = receiver.world();
  // Effect and sound begin together with the growth; only `oncomplete` waits for the tween.
  playEffect(world, kEndTask);
  playSound(world, kEndTask);
}

}  // namespace derrick
