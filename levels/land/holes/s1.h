#pragma once
// s1: the first land level, a seismic survey along a row of six spots. The drill rig drills a
// hole at each spot, a sensor ("nail") is planted in each hole and hammered down, six wires
// connect the sensors, and the switch sends a signal whose waves run through the ground while
// the camera zooms out over the whole site. Spots 1..4 lie in the left half of the scene, 5 and 6
// in the right half; the camera pans between them.
//
// Index
//   drilling ....... dragDrill, drillDown (from CollisionScript), moveDrill, dragAgian, camRePos
//   nailing ........ shwNail, dragNail, moveNail, dragNailAgain, showHammer and hamerOut (from
//                    CollisionScript), dragHammer, nailDown, shwNextNail, camPosAfterNails
//   wiring, finale . showWires, dragWires, wiresRemaining, dragWiresAgain, onBtn, camPos,
//                    shwWaves, the routines showFreq and CamZoomOut (on the signal display
//                    and the zoom-out of frame/), and next

#include <string>
#include <string_view>
#include <vector>

#include "frame/controller.h"
#include "platform/core/registry.h"
#include "platform/time/time.h"

namespace derrick {

class s1 : public Controller {
 public:
  static void describe(Fields<s1>& f) {
    f("TipsPanel", &s1::TipsPanel)("landFreq", &s1::landFreq)("vanFreqCheck", &s1::vanFreqCheck);
  }
  static std::vector<std::string_view> needs();
  [[nodiscard]] const MethodTable& methods() const override;

  // "hole3", "pointer_5": a family's member by number.
  static std::string numbered(std::string_view base, int n);

  // Set in the scene.
  ObjectRef TipsPanel{};     // made active at the end of drilling and of nailing
  ObjectRef landFreq{};      // the bars along the row, switched off at the finale
  ObjectRef vanFreqCheck{};  // the bars on the van, switched on at the finale

  bool drillCheck = false;     // a hole is being drilled: the hole section runs
  bool nailPosYCheck = false;  // a nail is being knocked down: the nail section runs
  bool firtBatchWires = false;
  bool secBatchWires = false;
  int checkFreq = 0;  // signal sweeps done
  float camZoomOut = 0;

  // Class-wide, read by CollisionScript too; set to 0 when the scene starts.
  static float positionSet;  // the drill works at x = -8.17 - positionSet
  static constexpr float drillPosY = 0.07f;
  static float nailPosX;    // the nail, later the signal, at x = -8.17 - nailPosX
  static float hammerPosX;  // the hammer works at x = -9.22 - hammerPosX

  // Called by CollisionScript when the drill, a nail or the hammer reaches its target.
  void drillDown();
  void showHammer();
  void hamerOut();

 private:
  void begin() override;
  void everyFrame() override;

  void armDrill(int spot);
  void holeSection();
  void nailSection();
  void wireSection();

  void dragDrill();
  void moveDrill();
  void dragAgian();
  void camRePos();

  void shwNail();
  void dragNail();
  void moveNail();
  void dragNailAgain();
  void offerNail();
  void dragHammer();
  void nailDown();
  void shwNextNail();
  void camPosAfterNails();

  void showWires();
  void dragWires();
  void wiresRemaining();
  void dragWiresAgain();
  void offerWire(int n);
  void onBtn();
  void camPos();
  void shwWaves();
  Routine showFreq();
  Routine CamZoomOut();
  void next();
};

}  // namespace derrick
