/*
 * Moves the pump in two ways: beam and rod run on tweens, while the wheels are advanced from the
 * clock on each call. The rod's cycle passes through the receiver, which needs methods named
 * digRod and backPos that call their Pump counterparts; without either one the cycle halts.
 */
#include "frame/pump.h"

#include "platform/tween/tween.h"

namespace derrick {

namespace {

void rock(World& world, const char* part, float z, bool islocal) {
  rotateTo(world.find(part),
           {.z = z, .islocal = islocal, .time = 1, .easetype = Ease::linear, .looptype = LoopType::pingPong});
}

void moveRod(Component& receiver, Vec2 to, const char* then) {
  moveTo(receiver.world().find("pipe 1"), {.x = to.x,
                                           .y = to.y,
                                           .islocal = true,
                                           .time = 1,
                                           .easetype = Ease::linear,
                                           .oncomplete = then,
                                           .oncompletetarget = receiver.object().ref()});
}

void turn(World& world, const char* wheel, float degrees) {
  SceneObject& o = world.find(wheel);
  // Only z changes; x and y are written back as read.
  Vec3 e = o.localEulerAngles();
  e.z += degrees;
  o.setLocalEulerAngles(e);
}

}  // namespace

void Pump::rockBeam(World& world) const {
  rock(world, "2", beam2, false);
  rock(world, "4", beam4, false);
  rock(world, "3", beam3Local, true);
}

void Pump::digRod(Component& receiver) const { moveRod(receiver, rodDown, "backPos"); }

void Pump::backPos(Component& receiver) const { moveRod(receiver, rodUp, "digRod"); }

void Pump::turnWheels(World& world, std::array<float, 3> speeds) const {
  // At 60 frames a second the default rate gives 40 / 60, about 0.67 degrees, so a factor of 3
  // turns a wheel 2 degrees a frame.
  const float step = wheelRate * world.clock().deltaTime;
  turn(world, "small wheel", -step * speeds[0]);
  turn(world, "6", -step * speeds[1]);
  turn(world, "7", -step * speeds[2]);
  turn(world, "wheel", step * speeds[2]);
}

}  // namespace derrick
