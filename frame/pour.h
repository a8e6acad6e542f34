#pragma once
// Oil pouring with its sound: the stream "oil" and the pouring sound "water" start together and
// stop together. pourFor also makes the level's timed call that ends the filling.
//
//   void s8::fillTank() { pourFor(*this, 4, "shwnext"); }
//   void s8::shwnext() { stopPouring(world()); ... }

#include <string_view>

#include "platform/core/world.h"

namespace derrick {

inline constexpr std::string_view kOilStream = "oil";
inline constexpr std::string_view kPouringSound = "water";

void startPouring(World& world);
void stopPouring(World& world);
// startPouring, and the receiver's `then` by name after `seconds` of game time.
void pourFor(Component& receiver, float seconds, std::string_view then);

}  // namespace derrick
