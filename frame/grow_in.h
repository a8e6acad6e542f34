#pragma once
// "next" growing in: the way out of a level appears with a scale request to (scale, scale),
// 0.7 s, easeOutElastic, while the end-of-task burst and sound on "endtask" play. Each level
// gives its own scale (0.5 to 1); a completion, if named, goes to the receiver's object. The
// burst comes out where the child acted: at `at` when given (the vehicle the child steered
// home), else where the child last acted in the scene (the switch, the valve), else where
// "endtask" stands.
//
//   growNext(*this, 0.8f);
//   growIn(*this, "txt", 1);   // the grow-in alone, for a button or a message with no burst

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace derrick {

inline constexpr std::string_view kNextButton = "next";
inline constexpr std::string_view kEndTask = "endtask";

void growIn(Component& receiver, std::string_view name, float scale, std::string oncomplete = {});
void growNext(Component& receiver, float scale, std::string oncomplete = {}, std::optional<Vec3> at = {});

}  // namespace derrick
