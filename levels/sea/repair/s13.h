#pragma once
// s13: the fourth sea level, a repair of the rig's pump in five stages. (1) The wrench undoes
// three fixings one after the other, each falling away once loosened; (2) five old parts are
// tapped away in turn; (3) five new parts slide in and are dragged onto their outlines; (4) three
// screws are dragged into the holes; (5) the wrench tightens them. Then the host shell hears of
// the win, the wrench leaves and "next" grows in. The drag handle s13_drag and the responder
// s13_col (on the fixings and the holes) share the level's counters below; GameManager's
// wrenchCheck tells them whether the wrench loosens (stage 1) or tightens (stage 5).
//
// Index
//   fixings ...... dragWrench, wrenchRotate (from s13_col), wrenchStops, wrenchPos, taskComp
//   old parts .... firstPart, tapParts
//   new parts .... dragNewParts, nextPartIn (from s13_drag and s13_col), screwFixed
//   screws ....... dragScrews
//   tightening ... dragWrenchAgain, screwsFixing (from s13_col), wrenchStopsA, wrenchRePos
//   the end ...... shwnext, next

#include <string>
#include <string_view>
#include <vector>

#include "frame/controller.h"
#include "frame/wrench.h"

namespace derrick {

class s13 : public Controller {
 public:
  static constexpr Vec2 kSnapAt[] = {{-2.87f, 1.13f}, {1.6f, 1.14f}, {0.02f, -0.17f}};
  static constexpr Wrench kWrench{
      .home = {2.71f, -0.33f}, .bolts = kSnapAt, .rockAngle = -20, .swingTime = 0.15f, .orderAtBolt = 18};
  static constexpr int kScrewOrder = 18;  // a screw's sorting order once it is in its hole

  // Class-level: they live for the run, and every start sets them to their start values.
  static int screwCheck;  // the fixing offered to the wrench: 1..3, 4 once all are off
  static int nextBtn;     // the old part last offered: 4..8, 9 once all are out
  static int newParts;    // N of the new part "part" + N + N offered: 1..5, 6 once all are in
  static int screwCount;  // the screw offered: 1..3, 4 once all are in
  static int screwTight;  // the screw offered to the wrench: 1..3, 4 at the end

  // "part33": the new part N, its number written twice.
  static std::string newPart(int n);

  static std::vector<std::string_view> needs();
  [[nodiscard]] const MethodTable& methods() const override;

  void wrenchRotate();
  void screwsFixing();
  void nextPartIn();
  void screwFixed() { nextPartIn(); }
  void tapParts(int num);

 private:
  void begin() override;
  void offerWrench();
  void dragWrench();
  void wrenchStops();
  void wrenchBack(std::string then);
  void wrenchPos();
  void taskComp();
  void firstPart();
  void dragNewParts();
  void dragScrews();
  void dragWrenchAgain();
  void wrenchStopsA();
  void wrenchRePos();
  void shwnext();
  void next();
};

}  // namespace derrick
