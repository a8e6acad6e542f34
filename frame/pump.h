#pragma once
// The oil pump that works through the pump levels from their start to their end: the beam's
// three parts rock, the rod goes down and up by two requests whose completions call each other
// (`digRod` and `backPos`, the controller's own methods), and the wheels turn every frame.
//
//   constexpr Pump kPump{.rodDown = {-2.66f, 0.06f}, .rodUp = {-2.4f, -0.25f}};
//   void s4::begin() { kPump.rockBeam(world()); digRod(); ... }
//   void s4::digRod() { kPump.digRod(*this); }
//   void s4::backPos() { kPump.backPos(*this); }
//   void s4::everyFrame() { kPump.turnWheels(world(), {wheel1_speed, wheel2_speed, wheel3_speed}); }
//
// The parts are found by name: the beam "2", "3", "4", the rod "pipe 1", the wheels "small
// wheel", "6", "7" and "wheel". The beam's angles are the pump picture's own, the same in every
// scene that shows it; the rod's two places are each level's.

#include <array>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace derrick {

struct Pump {
  Vec2 rodDown{};  // local positions of "pipe 1"
  Vec2 rodUp{};
  // Rotation targets of the rocking beam, ping-pong over 1 s each way; "3" turns relative to
  // its parent, the other two in scene values.
  float beam2 = -15, beam4 = -23, beam3Local = 17.4f;
  float wheelRate = 40;  // degrees a second per unit of a wheel's speed factor

  void rockBeam(World& world) const;
  // The rod down, completion "backPos"; and up, completion "digRod"; both to the receiver.
  void digRod(Component& receiver) const;
  void backPos(Component& receiver) const;
  // One frame of the wheels: "small wheel", "6" and "7" clockwise at their factors 1, 2 and 3,
  // "wheel" anticlockwise at factor 3, each turned by rate × factor × the frame time.
  void turnWheels(World& world, std::array<float, 3> speeds) const;
};

}  // namespace derrick
