#pragma once
// BlinkEffect: hides and shows its object's sprite without end, each for a random 0..1 s.

#include "platform/core/registry.h"
#include "platform/time/time.h"

namespace derrick {

class BlinkEffect : public Component {
 public:
  static void describe(Fields<BlinkEffect>& f) { f("time", &BlinkEffect::time); }
  void start() override;

  float time = 0;  // the wait now running, seconds

 private:
  Routine blink();
};

}  // namespace derrick
