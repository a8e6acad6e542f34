/*
 * Runs the drilling ship scene as a chain of tweens, where a finished tween names the method that
 * takes the next step. The chain waits for the child at two points: a part dragged onto the ship,
 * for which s12_col calls insertPipe or pipeMoves, and the red button, whose press and release
 * move and halt the rod. The game state's pipeCount tells which pipe is in play and is shared with
 * s12_drag and s12_col, while holeCheck hands a press on to the crusher's contact. begin has to
 * come first, since it zeroes the count.
 */
#include "levels/sea/drillship/s12.h"

#include "frame/camera_zoom.h"
#include "frame/class_values.h"
#include "frame/game_manager.h"
#include "frame/grow_in.h"
#include "frame/hold.h"
#include "levels/sea/drillship/s12_drag.h"
#include "platform/render/animator.h"

namespace derrick {

bool s12::holeCheck = false;
const ClassValues s12Values{s12::holeCheck};

namespace {
GameManager& gm() { return GameManager::Instance(); }
}  // namespace

// With a count of 1 this gives "pipe1". Until the first dragPipes the count is 0, and "pipe0"
// matches neither pipe, so the ship takes no pipe while the hole is still being dug.
std::string s12::pipeInPlay() { return "pipe" + std::to_string(gm().pipeCount); }

std::vector<std::string_view> s12::needs() {
  return {"s12",       "Main Camera", "ship",    "shipsound", "cloud1",     "cloud2",  "cloud3",
          "ironpipe",  "pipe1",       "pipe2",   "shipCol",   "controller", "Btn",     "extension rod",
          "crusher",   "crusheCol",   "holeCol", "hole",      "pointer1",   "next",    "downsound",
          "drilling1", "hit2",        "endtask", "random1",   "random2",    "random3", "random4",
          "random5",   "random6",     "random7", "random8",   "voice1",     "voice2",  "voice3",
          "voice4",    "voice5",      "voice6",  "voice7",    "voice8"};
}

const MethodTable& s12::methods() const {
  // The oncomplete strings below are names from this table, so renaming a step means changing
  // both.
  static const MethodTable t{
      method<&s12::shwPipe>("shwPipe"),
      method<&s12::dragPipe>("dragPipe"),
      method<&s12::insertPipe>("insertPipe"),
      method<&s12::shwController>("shwController"),
      method<&s12::shwBtn>("shwBtn"),
      method<&s12::BtnDown>("BtnDown"),
      method<&s12::BtnUp>("BtnUp"),
      method<&s12::stopDigging>("stopDigging"),
      method<&s12::camPos>("camPos"),
      method<&s12::stopCrusher>("stopCrusher"),
      method<&s12::dragPipes>("dragPipes"),
      method<&s12::pipeMoves>("pipeMoves"),
      method<&s12::dragPipesAgain>("dragPipesAgain"),
      method<&s12::next>("next"),
  };
  return t;
}

// ---- arrival and the iron pipe ------------------------------------------------------------------

void s12::begin() {
  // The button stays dead until shwBtn, after the panel has bounced in; an earlier press would
  // start the rod before the iron pipe is in place.
  setTap("Btn", false);
  gm().pipeCount = 0;
  moveTo("ship", {.x = -4.9f,
                  .y = 2.6f,
                  .islocal = true,
                  .speed = 2,
                  .easetype = Ease::linear,
                  .oncomplete = "shwPipe"});
  driftCloud("cloud1", -58.4f, 1.8f, 1, 0.1f);
  driftCloud("cloud2", -55.2f, 1.8f, 1, 3);
  driftCloud("cloud3", -62, 1.8f, 1, 4);
}

// The part takes its handle and pulses until it is picked up.
void s12::offerPipe(std::string_view name) {
  find(name).add<s12_drag>();
  scaleTo(name, {.x = 0.45f,
                 .y = 0.45f,
                 .time = 0.7f,
                 .easetype = Ease::easeOutElastic,
                 .looptype = LoopType::pingPong});
}

void s12::shwPipe() {
  stop("shipsound");
  growIn(*this, "ironpipe", 0.5f, "dragPipe");
}

void s12::dragPipe() { offerPipe("ironpipe"); }

// The iron pipe goes down through the ship to the sea bed, growing to its full length.
void s12::insertPipe() {
  moveTo("ironpipe", {.x = -5.08f,
                      .y = -4.48f,
                      .islocal = true,
                      .time = 2,
                      .delay = 0.5f,
                      .easetype = Ease::linear,
                      .oncomplete = "shwController"});
  // Time and delay equal those of the move, so the pipe reaches its full length just as it
  // arrives; only the move carries the completion.
  scaleTo("ironpipe", {.x = 0.8f, .y = 1, .time = 2, .delay = 0.5f, .easetype = Ease::linear});
}

void s12::shwController() {
  find("ironpipe").setLocalPosition({-5.08f, -4.48f, 0});
  moveTo("controller", {.x = -0.17f,
                        .y = -3.29f,
                        .islocal = true,
                        .time = 1,
                        .easetype = Ease::easeOutBounce,
                        .oncomplete = "shwBtn"});
}

void s12::shwBtn() { setTap("Btn", true); }

// ---- digging ------------------------------------------------------------------------------------

// The rod and the camera go down together, one unit a second, for as long as the button is held;
// the hole grows from the crusher's first contact after the press (s12_col).
void s12::BtnDown() {
  holeCheck = true;
  holdMove(*this, "extension rod",
           {.x = -0.18f,
            .y = -4.45f,
            .islocal = true,
            .speed = 1,
            .easetype = Ease::linear,
            .oncomplete = "stopDigging"});
  holdMove(*this, "Main Camera", {.y = -2.18f, .islocal = true, .speed = 1, .easetype = Ease::linear});
}

void s12::BtnUp() {
  if (isPlaying("drilling1")) stop("drilling1");
  // The hole is halted here too, although its growth is started from s12_col, so that all three
  // motions stop with the finger.
  letGo(world(), {"extension rod", "Main Camera", "hole"});
  holeCheck = false;
}

// The rod is at the bottom: the button goes off, so a finger still on it lifts into nothing.
void s12::stopDigging() {
  if (isPlaying("drilling1")) stop("drilling1");
  playRandom("voice");
  play("hit2");
  playEffect("hit2");
  moveTo("controller", {.x = -3.22f,
                        .y = -3.29f,
                        .islocal = true,
                        .time = 1,
                        .easetype = Ease::easeInOutElastic,
                        .oncomplete = "camPos"});
  setTap("Btn", false);
  // The crusher can still be in the hole's trigger at this point, and a flag left set would let
  // that contact start the digging again.
  holeCheck = false;
}

// The rod comes back up and the camera with it; the panel stays where it went, off the side.
void s12::camPos() {
  resumeTweens(find("extension rod"));
  // From -4.45 to 4.38 is 8.83 units, about 7.4 seconds at 1.2 a second. The rod's arrival, not
  // the camera's, moves the scene on.
  moveTo("extension rod", {.x = -0.18f,
                           .y = 4.38f,
                           .islocal = true,
                           .speed = 1.2f,
                           .easetype = Ease::linear,
                           .oncomplete = "stopCrusher"});
  resumeTweens(find("Main Camera"));
  moveTo("Main Camera", {.x = -4.77f, .y = 3.15f, .islocal = true, .speed = 1, .easetype = Ease::linear});
  find("controller").setParent(&find("s12"));
}

void s12::stopCrusher() {
  find("crusher").get<Animator>().setEnabled(false);
  scaleTo("pipe1", {.x = 0.5f, .y = 0.5f, .time = 0.7f, .delay = 0.1f, .easetype = Ease::easeOutElastic});
  // pipe2 ends last, at 0.3 + 0.7 = 1 second against 0.8 for pipe1, so it carries the completion
  // and both stand at full size before the first is offered.
  scaleTo("pipe2", {.x = 0.5f,
                    .y = 0.5f,
                    .time = 0.7f,
                    .delay = 0.3f,
                    .easetype = Ease::easeOutElastic,
                    .oncomplete = "dragPipes"});
}

// ---- the pipes and the end ----------------------------------------------------------------------

void s12::dragPipes() {
  // The count goes up before the offer because pipeInPlay reads it: the first two calls offer
  // pipe1 and pipe2, the third finds 3 and ends the scene.
  gm().pipeCount += 1;
  if (gm().pipeCount >= 3) {
    log("finished");
    startRoutine(*this, CamZoomOut());
    return;
  }
  offerPipe(pipeInPlay());
}

void s12::pipeMoves() { kSink.sink(find(pipeInPlay()), gm().pipeCount, "dragPipesAgain", object().ref()); }

void s12::dragPipesAgain() {
  // The place is set while the count still names the pipe that has just sunk; dragPipes then
  // raises it.
  find(pipeInPlay()).setLocalPosition({kSink.x, kSink.depthOf(gm().pipeCount), 0});
  dragPipes();
}

Routine s12::CamZoomOut() {
  co_await zoomOut(world(), camZoomOut, {.to = {0, 0}, .until = 6.2f});
  log("scene end");
  log("ShowWin");
  hostShell("ShowWin");
  growNext(*this, 0.8f);
}

void s12::next() { loadScene(SceneIndex::repair); }

DERRICK_COMPONENT(s12)

}  // namespace derrick
