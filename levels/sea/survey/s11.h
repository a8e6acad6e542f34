#pragma once
// s11, the survey ship (scene 12): the ship sails into place and its switch lights up with a
// pointing hand. One tap sends the signal along the nodes on the sea bed, three sweeps of the
// ripples with two hops between them; then the ship's screen lights up for good and flickers,
// the waves run down to the oil and back, and the camera zooms out over the layers under the
// sea bed while "next" grows in. The display and the zoom are the toolkit's (frame/); this level
// gives its numbers and its order.

#include <string_view>
#include <vector>

#include "frame/controller.h"
#include "frame/tap_target.h"
#include "platform/core/registry.h"
#include "platform/time/time.h"

namespace derrick {

class s11 : public Controller {
 public:
  static void describe(Fields<s11>& f) { f("signal1", &s11::signal1)("signal2", &s11::signal2); }
  static std::vector<std::string_view> needs();
  [[nodiscard]] const MethodTable& methods() const override;

  // Set in the scene: the ripples at the nodes, switched off at the finale for the ship's screen.
  ObjectRef signal1{};
  ObjectRef signal2{};

  int checkFreq = 0;  // sweeps done
  float camZoomOut = 0;

  // Class-wide: the signal's offset, set to 0 when the display starts; the signal stands at
  // local x -8.48 - nailPosX.
  static float nailPosX;

 private:
  void begin() override;

  void shwBtn();
  void onBtn();
  Routine showFreq();
  Routine CamZoomOut();
  void next();

  TapTarget onSwitch{"on", "pointer"};
};

}  // namespace derrick
