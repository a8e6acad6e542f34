/*
 * Handles the two answers to the rating prompt, which share offerNext() and differ in that yes
 * also stores a 1 under kRatedKey while no stores nothing.
 */
#include "menus/rate/rate_us.h"

#include <string>

#include "frame/rating_rule.h"
#include "platform/core/world.h"
#include "platform/services/preferences.h"
#include "platform/ui/button.h"

namespace derrick {

void RateUs::describe(Fields<RateUs>& f) { f("rateUsBox", &RateUs::rateUsBox)("nextBtn", &RateUs::nextBtn); }

const MethodTable& RateUs::methods() const {
  static const MethodTable t{method<&RateUs::BtnYes>("BtnYes"), method<&RateUs::BtnNo>("BtnNo")};
  return t;
}

void RateUs::BtnYes() {
  world().system<Preferences>().setInt(kRatedKey, 1);
  offerNext();
  field(rateUsBox).setActive(false);
}

void RateUs::BtnNo() {
  field(rateUsBox).setActive(false);
  offerNext();
}

void RateUs::offerNext() {
  // Showing the button and letting it take taps are separate switches, so both are set. The object
  // must carry a Button.
  SceneObject& next = field(nextBtn);
  next.setActive(true);
  next.get<Button>().setTapEnabled(true);
}

DERRICK_COMPONENT(RateUs)

}  // namespace derrick
