#pragma once
// The rating rule, run by land level 5 once its closing camera move has ended: the prompt is
// offered on the first, third, fifth ... completion while the child has not agreed to rate and
// the device is online; otherwise "next" is offered at once.
//
//   ratingRule(world(), rateUsBox, nextButton);   // in the level's end step
//
// Stored preferences: "rated" (1 once the child tapped yes) and "rateUsCheck" (completions
// counted while unrated, offline ones included), kept in step with GameManager's
// currentaddnumber, which the level loads from "rateUsCheck" when its scene starts.

#include "platform/core/world.h"

namespace derrick {

enum class RatingOutcome {
  AlreadyRated,  // "next" switched on; the counter left alone
  Offline,       // counted; prompt away, "next" shown and on
  PromptShown,   // counted, odd: prompt shown, "next" off until the prompt is answered
  NextOffered,   // counted, even: prompt away, "next" on
};

RatingOutcome ratingRule(World& world, SceneObject& rateUsBox, SceneObject& nextButton);

// The keys of the two stored preferences.
inline constexpr const char* kRatedKey = "rated";
inline constexpr const char* kRateUsCheckKey = "rateUsCheck";

}  // namespace derrick
