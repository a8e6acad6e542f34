/*
 * Chooses between the rating prompt and the next button, counting unrated completions on the way.
 * The count is raised in GameManager, stored, then read back for the odd-or-even test.
 */
#include "frame/rating_rule.h"

#include <string>

#include "frame/game_manager.h"
#include "platform/services/app_services.h"
#include "platform/services/preferences.h"
#include "platform/ui/button.h"

namespace derrick {

RatingOutcome ratingRule(World& world, SceneObject& rateUsBox, SceneObject& nextButton) {
  Preferences& prefs = world.system<Preferences>();
  Button& next = nextButton.get<Button>();
  // An agreed rating returns before the count and leaves the box as it is.
  if (prefs.getInt(kRatedKey) != 0) {
    next.setTapEnabled(true);
    return RatingOutcome::AlreadyRated;
  }
  GameManager& gm = GameManager::Instance();
  // A count at the store's top stays there: one more would not read back as it was written.
  if (gm.currentaddnumber < Preferences::kHighest) gm.currentaddnumber += 1;
  // Stored ahead of the network check, so an offline completion counted as 1 makes the following
  // online one 2, which brings no prompt.
  prefs.setInt(kRateUsCheckKey, gm.currentaddnumber);
  if (!world.system<AppServices>().internetReachable()) {
    world.log("Error. Check internet connection!");
    rateUsBox.setActive(false);
    nextButton.setActive(true);
    next.setTapEnabled(true);
    return RatingOutcome::Offline;
  }
  RatingOutcome outcome = RatingOutcome::NextOffered;
  // Count 1 leaves remainder 1 and prompts; count 2 leaves 0 and offers next.
  if (const int count = prefs.getInt(kRateUsCheckKey); count % 2 != 0) {
    world.log(std::to_string(count));
    next.setTapEnabled(false);
    rateUsBox.setActive(true);
    outcome = RatingOutcome::PromptShown;
  } else {
    rateUsBox.setActive(false);
    next.setTapEnabled(true);
  }
  world.log("Network is ok!");
  return outcome;
}

}  // namespace derrick
