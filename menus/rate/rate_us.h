#pragma once
// RateUs: the rating prompt at the end of land level 5. Either answer puts the prompt away and
// offers the level's "next" button; yes also remembers, for good, that the child agreed.

#include "platform/core/registry.h"

namespace derrick {

class RateUs : public Component {
 public:
  static void describe(Fields<RateUs>& f);
  [[nodiscard]] const MethodTable& methods() const override;

  void BtnYes();
  void BtnNo();

  ObjectRef rateUsBox;  // the prompt panel
  ObjectRef nextBtn;    // the level's "next" button

 private:
  void offerNext();
};

}  // namespace derrick
