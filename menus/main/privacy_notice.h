#pragma once
// PrivacyNotice: the grown-ups' notice is confirmed once a run. It sits beside MainMenu on the
// controller's object, so the tick's okBtn reaches it too; when the menu is visited again later
// in the run, it gives okBtn itself at start, and the panel is gone before the first frame shows.
// A scene without it shows the notice on every visit.

#include "platform/core/registry.h"

namespace derrick {

class PrivacyNotice : public Component {
 public:
  [[nodiscard]] const MethodTable& methods() const override;

  // For the rest of the run, once the tick has been tapped.
  static bool confirmedThisRun;

  void start() override;
  void okBtn() { confirmedThisRun = true; }
};

}  // namespace derrick
