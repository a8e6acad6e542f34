/*
 * Runs one endless ping-pong tween from start, so no per-frame update is needed.
 */
#include "frame/effects/arrow_effect.h"

#include "platform/tween/tween.h"

namespace derrick {

void ArrowEffect::start() {
  scaleTo(object(), {.x = 0.98f, .speed = 0.1f, .easetype = Ease::linear, .looptype = LoopType::pingPong});
}

DERRICK_COMPONENT(ArrowEffect)

}  // namespace derrick
