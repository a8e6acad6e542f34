#pragma once
// Engine: the world and its systems stepped in the one frame order of the game.
//   1 starts  2 input  3 updates  4 tweens  5 HTTP poll  6 timed calls, routines  7 physics
//   8 end of frame

#include "platform/core/world.h"

namespace derrick {

// The frame in the game's order on any world, up to (not including) its end; the one place
// that order is written.
void stepUntilFrameEnd(World& world, float realDelta);

class Engine {
 public:
  Engine();
  World& world() { return world_; }
  // One frame of the given real duration.
  void step(float realDelta);
  // The same frame in two halves: everything up to the end of the frame, where destroyed objects
  // go and a requested scene load happens.
  void stepUntilFrameEnd(float realDelta);
  void endFrame() { world_.endFrame(); }

 private:
  World world_;
};

}  // namespace derrick
