/*
 * Bobs an object with one tween whose target is fixed at start: from x 2 it eases to 2.2 in half a
 * second.
 */
#include "frame/effects/left_arrow_effect.h"

#include "platform/tween/tween.h"

namespace derrick {

void LeftArrowEffect::start() {
  const Vec3 p = object().position();
  moveTo(object(), {.position = Vec3{p.x + 0.2f, p.y, 1},
                    .time = 0.5f,
                    .easetype = Ease::easeOutSine,
                    .looptype = LoopType::pingPong});
}

DERRICK_COMPONENT(LeftArrowEffect)

}  // namespace derrick
