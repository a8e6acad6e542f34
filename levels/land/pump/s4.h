#pragma once
// s4, the oil pump (scene 5), the fourth land level: the pump jack works from the start to the
// end while clouds drift by, and a tanker drives up to it. The first tap on the valve pours oil
// into the tanker for 4 s; the full tanker backs away and drives in again; the second tap spins
// the valve once more, the message grows in, then "next".

#include "frame/controller.h"
#include "frame/pump.h"
#include "frame/tap_target.h"
#include "frame/wheels.h"

namespace derrick {

class s4 : public Controller {
 public:
  const MethodTable& methods() const override;
  static std::vector<std::string_view> needs();

  void digRod();
  void backPos();
  void showValve();
  void tapValve();
  void pourOil();
  void stopFilling();
  void tankerRenter();
  void shwNext();
  void next();

  // Valve taps so far: 0, 1 after the first, 2 after the second.
  int btnTap = 0;
  float wheel1_speed = 5, wheel2_speed = 5, wheel3_speed = 5;

 protected:
  void begin() override;
  void everyFrame() override;

 private:
  void driveIn();

  static constexpr Pump kPump{.rodDown = {-2.66f, 0.06f}, .rodUp = {-2.4f, -0.25f}};
  static constexpr Wheels kTires{"tire", 5};
  TapTarget valve{"valve", "pointer1"};
};

}  // namespace derrick
