#pragma once
// s7, the tank filling with three valves (scene 8): the tanker drives up to the plant and the
// camera pans to the valves. Valve 1 lets the tanker's crude oil into the tank until it is full;
// the camera pans on, valve 2 lets off steam with the warning light blinking, and 4 s later
// valve 3 ends the level: the host shell hears "ShowWin" and "next" grows in.

#include <array>

#include "frame/controller.h"
#include "frame/tap_target.h"
#include "frame/wheels.h"
#include "platform/time/time.h"

namespace derrick {

class s7 : public Controller {
 public:
  const MethodTable& methods() const override;
  static std::vector<std::string_view> needs();

  void stopTanker();
  void shwBtns();
  void valveBtn(int num);
  void fillTank(int num);
  void shwValve2();
  void lastValve();
  void next();
  Routine tankFilling();
  // A blinking cycle for "light" that the scene may start; the level's own steps never do.
  Routine lightOn();

  // The tank's oil is sized in the sprite toolkit's pixels: 413 wide, filled up to 545 high.
  static constexpr int kOilWidth = 413;
  [[nodiscard]] int oilHeight();

 protected:
  void begin() override;

 private:
  void setOilSize(int width, int height);
  void levelEnd();
  TapTarget& valve(int num) { return valves_[static_cast<std::size_t>(num - 1)]; }

  static constexpr Wheels kTires{"tire", 3};
  std::array<TapTarget, 3> valves_{TapTarget{"valve1", "pointer1"}, TapTarget{"valve2", "pointer2"},
                                   TapTarget{"valve3", "pointer3"}};
};

}  // namespace derrick
