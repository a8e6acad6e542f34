/*
 * Blinks a sprite from one endless routine that switches its alpha between 0 and 1.
 */
#include "frame/effects/blink_effect.h"

#include "platform/core/random.h"
#include "platform/ui/sprite.h"

namespace derrick {

void BlinkEffect::start() { startRoutine(*this, blink()); }

Routine BlinkEffect::blink() {
  Random& random = world().system<Random>();
  for (;;) {
    // The hidden phase comes first, so the sprite vanishes as the routine begins.
    object().get<Sprite>().color = white(0);
    time = random.value01();
    co_await wait(time);
    object().get<Sprite>().color = white(1);
    time = random.value01();
    co_await wait(time);
  }
}

DERRICK_COMPONENT(BlinkEffect)

}  // namespace derrick
