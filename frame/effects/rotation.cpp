/*
 * Spins an object with a single linear tween that is given no loop.
 */
#include "frame/effects/rotation.h"

#include "platform/tween/tween.h"

namespace derrick {

void Rotation::start() {
  object().rotateZ(5);
  rotateTo(object(), {.z = -15000, .speed = 20, .easetype = Ease::linear});
}

DERRICK_COMPONENT(Rotation)

}  // namespace derrick
