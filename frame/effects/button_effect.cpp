/*
 * Rocks an object with one endless ping-pong tween.
 */
#include "frame/effects/button_effect.h"

#include "platform/tween/tween.h"

namespace derrick {

void ButtonEffect::start() {
  // This tilt sets the tween's starting end.
  object().rotateZ(5);
  rotateTo(object(), {.z = -5, .speed = 45, .easetype = Ease::linear, .looptype = LoopType::pingPong});
}

DERRICK_COMPONENT(ButtonEffect)

}  // namespace derrick
