/*
 * Decides by the object it sits on: on "tanker" a contact freezes the traffic and fails the drive,
 * on "carsCollider" it just removes the car.
 */
#include "levels/shared/traffic/s6_col.h"

#include "frame/sounds.h"
#include "levels/shared/traffic/s6.h"
#include "platform/tween/tween.h"

namespace derrick {

void s6_col::met(SceneObject& car) {
  World& w = world();
  if (object().name() == "tanker") {
    crash(w, object(), car);
    kTankerTires.stop(w);
    // Wheels carry tweens of their own, so stopping the car's alone would leave them spinning.
    for (SceneObject* other : w.find("cars").children()) {
      if (other->destroyed()) continue;
      stopTweens(*other);
      for (std::size_t wheel : {0u, 1u})
        if (SceneObject* tyre = other->child(wheel)) stopTweens(*tyre);
    }
    stopSound(w, "cranesound");
    stopSound(w, "traffic");
    playSound(w, "carcrash");
    playSound(w, "levelfail");
    // Comes last because stopAll destroys "cars", which the loop above still needs.
    w.find("s6").get<s6>().stopAll();
  } else if (object().name() == "carsCollider") {
    w.log("car collision*******");
    car.destroy();
  }
}

DERRICK_COMPONENT(s6_col)

}  // namespace derrick
