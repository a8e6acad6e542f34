#pragma once
// s9, the tanker delivery (scene 10), the last shared closing level: the tanker drives in and the
// camera rides along with it, then pans back to the depot. A tap opens the lid, the tanker backs
// up to the inlet, the hose grows in, and a tap on the valve unloads it; "next" grows in and
// leads to the final scene.

#include "frame/controller.h"
#include "frame/tap_target.h"
#include "frame/wheels.h"

namespace derrick {

class s9 : public Controller {
 public:
  const MethodTable& methods() const override;
  static std::vector<std::string_view> needs();

  void camChild();
  void camPosM();
  void Btn();
  void tapLid();
  void camPos();
  void shwPipe();
  void truckInside();
  void tapValve();
  void shwnext();
  // The engine's sound off; the level's own steps never call it.
  void stopTanker();
  void next();

 protected:
  void begin() override;

 private:
  static constexpr Wheels kTires{"tire", 5};
  TapTarget lid{"lid", "pointer1"};
  TapTarget valve{"valve", "pointer2"};
};

}  // namespace derrick
