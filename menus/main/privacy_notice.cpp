/*
 * Keeps the tick in a class-wide flag, which outlives the component, and replays okBtn when a
 * later start finds it set.
 */
#include "menus/main/privacy_notice.h"

#include "frame/class_values.h"
#include "platform/core/world.h"

namespace derrick {

bool PrivacyNotice::confirmedThisRun = false;
const ClassValues privacyNoticeValues{PrivacyNotice::confirmedThisRun};

const MethodTable& PrivacyNotice::methods() const {
  static const MethodTable t{method<&PrivacyNotice::okBtn>("okBtn")};
  return t;
}

void PrivacyNotice::start() {
  // Sent to the object instead of called directly, so MainMenu::okBtn runs too and hides the
  // panel.
  if (confirmedThisRun) world().send(object(), "okBtn");
}

DERRICK_COMPONENT(PrivacyNotice)

}  // namespace derrick
