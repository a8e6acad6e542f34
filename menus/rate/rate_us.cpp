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
  if (SceneObject* box = world().resolve(rateUsBox)) box->setActive(false);
}

void RateUs::BtnNo() {
  if (SceneObject* box = world().resolve(rateUsBox)) box->setActive(false);
  offerNext();
}

void RateUs::offerNext() {
  SceneObject* next = world().resolve(nextBtn);
  if (!next) {
    world().dataFault("scene " + std::to_string(world().sceneIndex()) + ": RateUs's nextBtn names no object");
    return;
  }
  next->setActive(true);
  next->get<Button>().setTapEnabled(true);
}

DERRICK_COMPONENT(RateUs)

}  // namespace derrick
