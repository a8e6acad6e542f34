#pragma once
// s2_drag: the handle the well site puts on the pipe the child is to lay ("pipe" + pipeCount).
// Held, the pipe goes above the scene with its end just under it and "pointer1" shows the hole;
// let go short of the hole, it goes back home and pulses again (its end keeps the held order).
// The delivery is CollisionScript's on "pipeCol" (s2_collisions.cpp), which removes this handle.

#include "frame/pipes.h"

namespace derrick {

class s2_drag : public PipeDrag {
 protected:
  [[nodiscard]] std::optional<Hold> inPlay() const override;
};

}  // namespace derrick
