/*
 * Applies tweens to a numbered set of wheels, found again by name on each call. spin, stop, pause
 * and resume are the same walk with a different action. drive pairs one finite move of the vehicle
 * with endless spinning, so the level has to call stop when the wheels should rest.
 */
#include "frame/wheels.h"

#include "platform/tween/tween.h"

namespace derrick {

void spinWheel(SceneObject& wheel, const WheelSpin& spin) {
  rotateTo(wheel, {.z = spin.z,
                   .islocal = spin.islocal,
                   .time = spin.time,
                   .speed = spin.speed,
                   .delay = spin.delay,
                   .easetype = Ease::linear,
                   .looptype = LoopType::loop});
}

std::string Wheels::member(int n) const { return std::string(base_) + std::to_string(n); }

template <class F>
void Wheels::each(World& world, F&& f) const {
  // Numbering starts at 1: a count of 3 visits base1, base2 and base3, and a count of 0 visits
  // nothing.
  for (int n = 1; n <= count_; ++n) f(world.find(member(n)));
}

void Wheels::spin(World& world, const WheelSpin& spin) const {
  each(world, [&](SceneObject& wheel) { spinWheel(wheel, spin); });
}

void Wheels::drive(Component& receiver, std::string_view vehicle, const Drive& d) const {
  moveTo(receiver.world().find(vehicle), {.x = d.x,
                                          .y = d.y,
                                          .islocal = true,
                                          .time = d.time,
                                          .easetype = Ease::linear,
                                          .oncomplete = d.oncomplete,
                                          .oncompletetarget = receiver.object().ref()});
  // The completion belongs to the vehicle's move alone; the looping spin sends none.
  spin(receiver.world(), d.spin);
}

void Wheels::stop(World& world) const {
  each(world, [](SceneObject& wheel) { stopTweens(wheel); });
}

// Holds the wheels only; a vehicle set moving by drive needs its own pause.
void Wheels::pause(World& world) const {
  each(world, [](SceneObject& wheel) { pauseTweens(wheel); });
}

void Wheels::resume(World& world) const {
  each(world, [](SceneObject& wheel) { resumeTweens(wheel); });
}

}  // namespace derrick
