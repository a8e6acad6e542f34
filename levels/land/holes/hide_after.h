#pragma once
// HideAfter: a panel that pops in each time it is made active and switches itself off again
// after `seconds` of game time. The tips panel of the first land level is shown twice this way.

#include "platform/core/registry.h"

namespace derrick {

class HideAfter : public Component {
 public:
  static void describe(Fields<HideAfter>& f) { f("seconds", &HideAfter::seconds); }

  void update() override;
  void onDisable() override { shownFor = 0; }

  float seconds = 3;
  float shownFor = 0;  // game seconds since it was made active
};

}  // namespace derrick
