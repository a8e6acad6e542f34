#pragma once
// s8, the tanker filling (scene 9): the tanker drives up to the filling rack with its engine
// humming and its tyres turning; when it stops, the pointer shows the valve. One tap spins the
// valve, oil pours into the tanker for 4 s, then a burst, a cheer and the celebration, and
// "next" grows in.

#include "frame/controller.h"
#include "frame/tap_target.h"
#include "frame/wheels.h"

namespace derrick {

class s8 : public Controller {
 public:
  const MethodTable& methods() const override;
  static std::vector<std::string_view> needs();

  void stopTanker();
  void tapValve();
  void fillTank();
  void shwnext();
  void next();

 protected:
  void begin() override;

 private:
  static constexpr Wheels kTires{"tire", 4};
  TapTarget valve{"valve", "pointer"};
};

}  // namespace derrick
