#pragma once
// s14, the offshore tank filling (scene 15), the last sea level: clouds drift by and the pointer
// shows the valve on the pipe from the platform to the tank. One tap spins the valve with a
// burst, oil flows into the tank for 3 s, then the celebration and "next", which marks the sea
// route for the tanker drive and goes on there.

#include "frame/controller.h"
#include "frame/tap_target.h"

namespace derrick {

class s14 : public Controller {
 public:
  void valveBtn();
  void fillTank();
  void shwnext();
  void next();

  const MethodTable& methods() const override;
  static std::vector<std::string_view> needs();

 protected:
  void begin() override;

 private:
  TapTarget valve{"valve", "pointer"};
};

}  // namespace derrick
