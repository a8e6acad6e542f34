#pragma once
// s2: the second land level, the well site (scene 3), in three phases on one scene. A drilling
// truck backs in, the child drives it to the spot with the arrows, lowers its boom and holds the
// red button to drill; a digger then digs a big hole, a cement truck fills it with concrete at
// one tap, and the digger digs again into the concrete; last the child drags two pipes onto the
// hole, each sinking into the ground with the camera, and "next" leads on.
//
// Index
//   start ............ begin (the starting values), startSequence (re-run for the digger)
//   driving .......... RightBtn, RightUp, LeftBtn, LeftUp, drillerCraneLeft, drillStops,
//                      drillerCraneRight (both machines)
//   drilling truck ... DownBtn, DownUp, UpBtn, UpUp (the boom), DownBtnCheck, BtnDown, BtnUp,
//                      stopRot, craneOut, diggingCrane
//   digger, cement ... DownBtn, DownUp (the dig), DownBtnCheck, diggerOut, mixerIn, pourCement,
//                      BtnDown (the pour), pouringCement, fillingDone, moveTruck,
//                      diggingCraneIn, diggerStops; the crusher's contact is s2_collisions.cpp
//   pipes ............ mixerIn (the fourth step), showPipes, dragPipes, next; the delivery is
//                      s2_collisions.cpp

#include <string>
#include <string_view>
#include <vector>

#include "frame/controller.h"
#include "frame/wheels.h"
#include "platform/core/registry.h"

namespace derrick {

class s2 : public Controller {
 public:
  static void describe(Fields<s2>& f) { f("drillCrane", &s2::drillCrane)("digCrane", &s2::digCrane); }
  static std::vector<std::string_view> needs();
  [[nodiscard]] const MethodTable& methods() const override;

  // Set in the scene.
  ObjectRef drillCrane{};  // the drilling truck's group, made inactive when the digger comes
  ObjectRef digCrane{};    // the digger's group, made active then

  bool fwdCheck = false;
  bool bwdCheck = false;

  // Class-wide: the dig button arms the crusher's contact, one contact consumes it.
  static bool holeCheck;
  // Class-wide step counter: 1 drilling and first dig, 2 cement, 3 second dig, 4 pipes.
  static int cementTanker;

  // Both machines have two wheels of these names; only the active machine's are found.
  static constexpr Wheels kTires{"tire", 2};
  static constexpr Wheels kTyres{"tyre", 4};  // the cement truck's

  // The hole the digger digs now: "bighole" first, "cementhole" in the concrete.
  [[nodiscard]] static std::string_view digHole();
  [[nodiscard]] static bool digging() { return cementTanker == 1 || cementTanker == 3; }
  // "pipe" + pipeCount: the pipe the child lays now.
  [[nodiscard]] static std::string pipeInPlay();

  // ---- bound to the buttons -------------------------------------------------------------------
  void RightBtn();
  void RightUp();
  void LeftBtn();
  void LeftUp();
  void DownBtn();
  void DownUp();
  void UpBtn();
  void UpUp();
  void BtnDown();
  void BtnUp();
  void next();

  // ---- tween completions ------------------------------------------------------------------------
  void drillStops();
  void drillerCraneRight();
  void drillerCraneLeft();
  void DownBtnCheck();
  void stopRot();
  void craneOut();
  void diggingCrane();
  void diggerOut();
  void mixerIn();
  void pourCement();
  void pouringCement();
  void fillingDone();
  void moveTruck();
  void diggingCraneIn();
  void diggerStops();
  void showPipes();
  // Also called by CollisionScript once a pipe has sunk.
  void dragPipes();

 private:
  void begin() override;
  void startSequence();
  // "driller" in the first phase, "digger" after.
  [[nodiscard]] std::string_view machine() const;
  [[nodiscard]] float rightTarget() const;
};

}  // namespace derrick
