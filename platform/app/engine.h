#pragma once
// Engine: the world and its systems stepped in the one frame order of the game.
//   1 input  2 starts, updates  3 tweens  4 timed calls, routines  5 physics  6 end of frame

#include "platform/core/world.h"

namespace derrick {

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
