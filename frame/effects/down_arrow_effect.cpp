/*
 * Bobs an object with one tween whose target is fixed at start: from y 3 it eases to 2.8 in half a
 * second.
 */
#include "frame/effects/down_arrow_effect.h"

#include "platform/tween/tween.h"

namespace derrick {

void DownArrowEffect::start() {
  const Vec3 p = object().position();
  moveTo(object(), {.position = Vec3{p.x, p.y - 0.2f, 0},
                    .time = 0.5f,
                    .easetype = Ease::easeOutSine,
                    .looptype = LoopType::pingPong});
}

DERRICK_COMPONENT(DownArrowEffect)

}  // namespace derrick
