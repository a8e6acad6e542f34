#pragma once
// s5: the fifth land level, the well. A digger drives up beside the working oil pump; holding
// the down arrow lowers its rod and digs the first hole while the camera follows it down,
// holding the left arrow swings the drill head into a second, deeper hole that reaches the oil.
// The digger leaves, and the child presses the ten buttons of a control panel in turn, starts
// the new pump with its "on" button, watches the camera zoom out over the whole site and back,
// fills a tanker at the valve and sees the camera zoom out again. At the end the rating rule
// decides between the rating prompt and "next", which leads to the first shared closing level.
//
// Index
//   start, pump .... begin, everyFrame, digRod, backPos
//   digging ........ drillStops, DownBtn, DownUp, DownBtnCheck, LeftBtn, LeftUp, LeftBtnCheck,
//                    rePos, moveOut, diggerOut, machineStops (the holes themselves grow in
//                    s5_collisions.cpp, CollisionScript's branches on "col1" and "col2")
//   panel, pump .... shwPopUp, Btns, tapBtn, shwPump, shwBtn, onBtn
//   zooms, tanker .. the routines CamZoomOut and CamZoomIn, shwTanker, showValve, tapValve,
//                    pourOil, stopFilling, camZoomsOut
//   end ............ levelEnd, showRateUs, next

#include <string>
#include <string_view>
#include <vector>

#include "frame/controller.h"
#include "frame/pump.h"
#include "frame/tap_target.h"
#include "frame/wheels.h"
#include "platform/core/registry.h"
#include "platform/time/time.h"

namespace derrick {

class s5 : public Controller {
 public:
  static void describe(Fields<s5>& f) { f("rateUsBox", &s5::rateUsBox)("nextButton", &s5::nextButton); }
  static std::vector<std::string_view> needs();
  [[nodiscard]] const MethodTable& methods() const override;

  // An arrow has been pressed and a dig spot may answer it (CollisionScript reads and clears it).
  // Class-wide: it keeps its value from one visit of the scene to the next.
  static bool holeCheck;

  int btnNumber = 1;  // the panel button now expected
  float camZoomOut = 0;
  float camZoomIn = 0;
  int camChecking = 0;  // zoom-outs finished
  float wheel1_speed = 5;
  float wheel2_speed = 5;
  float wheel3_speed = 5;

  // Set in the scene.
  ObjectRef rateUsBox{};   // the rating prompt
  ObjectRef nextButton{};  // "next"

  // The pump's rod, down and up, each the other's completion.
  void digRod();
  void backPos();

 private:
  void begin() override;
  void everyFrame() override;

  void drillStops();
  void DownBtn();
  void DownUp();
  void DownBtnCheck();
  void LeftBtn();
  void LeftUp();
  void LeftBtnCheck();
  void rePos();
  void moveOut();
  void diggerOut();
  void machineStops();

  void shwPopUp();
  void Btns();
  void tapBtn(int num);
  void shwPump();
  void shwBtn();
  void onBtn();

  Routine CamZoomOut();
  Routine CamZoomIn();
  void shwTanker();
  void showValve();
  void tapValve();
  void pourOil();
  void stopFilling();
  void camZoomsOut();

  void levelEnd();
  void showRateUs();
  void next();

  // The digging effect and sound stop, where they play.
  void quietDigging();
  // "hit1".."hit3", one drawn at random.
  void randomBurst();

  static constexpr Pump kPump{.rodDown = {-2.66f, 0.06f}, .rodUp = {-2.42f, -0.25f}};
  static constexpr Wheels kTyres{"tyre", 2};
  static constexpr Wheels kTires{"tire", 5};
  TapTarget onButton{"on", "pointer1"};
  TapTarget valve{"valve", "pointer2"};
};

}  // namespace derrick
