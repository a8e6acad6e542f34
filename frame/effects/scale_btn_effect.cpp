/*
 * Pulses an object's x and y scale with one ping-pong tween, half a second each way.
 */
#include "frame/effects/scale_btn_effect.h"

#include "platform/tween/tween.h"

namespace derrick {

void ScaleBtnEffect::start() {
  scaleTo(
      object(),
      {.x = 1.1f, .y = 1.1f, .time = 0.5f, .easetype = Ease::easeOutElastic, .looptype = LoopType::pingPong});
}

DERRICK_COMPONENT(ScaleBtnEffect)

}  // namespace derrick
