#pragma once
// s12, the drilling ship (scene 13): the ship sails into place and an iron pipe grows in on the
// supply boat beside it. Dragged onto the ship, the pipe is lowered through it to the sea bed;
// the button panel bounces in, and while the child holds the red button the extension rod
// lowers its crusher down the pipe, the camera following, and the crusher digs the hole. At the
// bottom the rod is pulled back up and two pipes grow in; each, dragged onto the ship, sinks
// into the hole, the first deepest. Then the camera zooms out over the whole scene and "next"
// grows in.
//
// Index
//   arrival, iron pipe .. shwPipe, dragPipe, insertPipe (from s12_col), shwController, shwBtn
//   digging ............. BtnDown, BtnUp (the red button; the crusher's contact is s12_col's),
//                         stopDigging, camPos, stopCrusher
//   pipes, the end ...... dragPipes, pipeMoves (from s12_col), dragPipesAgain, the routine
//                         CamZoomOut, next

#include <string>
#include <string_view>
#include <vector>

#include "frame/controller.h"
#include "frame/pipes.h"
#include "platform/core/registry.h"
#include "platform/time/time.h"

namespace derrick {

class s12 : public Controller {
 public:
  static std::vector<std::string_view> needs();
  [[nodiscard]] const MethodTable& methods() const override;

  // "pipe1", "pipe2": the pipe in play, by the game state's pipeCount.
  static std::string pipeInPlay();

  // Where a seated pipe is and how the pipes sink: the first to the bottom of the hole, the
  // second onto it.
  static constexpr Vec3 kSeat{-5.08f, 1.22f, -1};
  static constexpr PipeSink kSink{
      .x = -5.08f, .firstDepth = -6.49f, .laterDepth = -2.53f, .time = 4, .grow = Vec2{1, 1}};

  float camZoomOut = 0;

  // Class-wide: armed by a press of the red button, taken by one stay of the crusher in the
  // hole's trigger, cleared by the release.
  static bool holeCheck;

  // Called by s12_col when a pipe has been seated on the ship.
  void insertPipe();
  void pipeMoves();

 private:
  void begin() override;

  void offerPipe(std::string_view name);
  void shwPipe();
  void dragPipe();
  void shwController();
  void shwBtn();
  void BtnDown();
  void BtnUp();
  void stopDigging();
  void camPos();
  void stopCrusher();
  void dragPipes();
  void dragPipesAgain();
  Routine CamZoomOut();
  void next();
};

}  // namespace derrick
