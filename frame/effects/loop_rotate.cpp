/*
 * Turns an object with one looping tween, whose linear easing keeps the speed even.
 */
#include "frame/effects/loop_rotate.h"

#include "platform/tween/tween.h"

namespace derrick {

void LoopRotate::start() {
  rotateTo(object(), {.z = -1080, .speed = 45, .easetype = Ease::linear, .looptype = LoopType::loop});
}

DERRICK_COMPONENT(LoopRotate)

}  // namespace derrick
