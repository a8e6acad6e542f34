#include "menus/main/privacy_notice.h"

#include "platform/core/world.h"

namespace derrick {

bool PrivacyNotice::confirmedThisRun = false;

const MethodTable& PrivacyNotice::methods() const {
  static const MethodTable t{method<&PrivacyNotice::okBtn>("okBtn")};
  return t;
}

void PrivacyNotice::start() {
  if (confirmedThisRun) world().send(object(), "okBtn");
}

DERRICK_COMPONENT(PrivacyNotice)

}  // namespace derrick
