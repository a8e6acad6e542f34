/*
 * Runs a level as a chain of steps: six holes are drilled, six nails hammered in, six wires
 * placed, and a button starts the closing signal show. Most steps start a tween whose completion
 * names the next method by string, while three sections polled every frame notice a full hole, a
 * sunk nail or enough placed wires and move the chain on. Counters in GameManager pick the current
 * numbered object, and static offsets shift the target x from spot to spot. Spots 1 to 4 are
 * worked with the camera on the left, 5 and 6 on the right.
 */
#include "levels/land/holes/s1.h"

#include "frame/camera_zoom.h"
#include "frame/class_values.h"
#include "frame/effects/scale_btn_effect.h"
#include "frame/game_manager.h"
#include "frame/grow_in.h"
#include "frame/signal_display.h"
#include "levels/collision_script.h"
#include "levels/land/holes/s1_drag.h"
#include "levels/land/holes/s1_nail_drag.h"
#include "platform/physics/physics.h"

namespace derrick {

// Static, so these offsets outlive any one s1 object; begin must set them back to 0.
float s1::positionSet = 0;
float s1::nailPosX = 0;
float s1::hammerPosX = 0;
const ClassValues s1Values{s1::positionSet, s1::nailPosX, s1::hammerPosX};

namespace {
GameManager& gm() { return GameManager::Instance(); }
}  // namespace

// Appends the plain number without padding, so "nail" and 3 give "nail3".
std::string s1::numbered(std::string_view base, int n) {
  std::string name(base);
  name += std::to_string(n);
  return name;
}

std::vector<std::string_view> s1::needs() {
  // The returned views point into these strings, so the list must be static; views into a local
  // vector would dangle after the return. It is built once, on the first call.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v{"s1",         "Main Camera", "drill",    "col",       "driller", "drills",
                               "hit1",       "hit2",        "drilling", "downsound", "nailfix", "hammersound",
                               "endtask",    "cloud1",      "cloud2",   "cloud3",    "on",      "arrw",
                               "hammerPick", "hammer",      "wires",    "signal",    "next"};
    for (int n = 1; n <= 8; ++n) {
      v.push_back(numbered("random", n));
      v.push_back(numbered("voice", n));
    }
    for (int n = 1; n <= 6; ++n)
      for (const char* base : {"hole", "col", "pointer", "nail", "nailcol", "pointer_", "wire"})
        v.push_back(numbered(base, n));
    for (int n = 1; n <= 6; ++n) v.push_back(numbered("wire", n) + "a");
    for (int n = 1; n <= 5; ++n) {
      v.push_back(std::to_string(n));
      v.push_back(numbered("wave", n));
    }
    return v;
  }();
  return {names.begin(), names.end()};
}

const MethodTable& s1::methods() const {
  // The completions in this class refer to their next step by these strings, so renaming a method
  // means changing its entry and each request that names it. No completion here names drillDown,
  // showHammer, hamerOut, onBtn or next; they are listed so that they too can be called by name.
  static const MethodTable t{
      method<&s1::dragDrill>("dragDrill"),
      method<&s1::drillDown>("drillDown"),
      method<&s1::moveDrill>("moveDrill"),
      method<&s1::dragAgian>("dragAgian"),
      method<&s1::camRePos>("camRePos"),
      method<&s1::shwNail>("shwNail"),
      method<&s1::dragNail>("dragNail"),
      method<&s1::moveNail>("moveNail"),
      method<&s1::dragNailAgain>("dragNailAgain"),
      method<&s1::showHammer>("showHammer"),
      method<&s1::dragHammer>("dragHammer"),
      method<&s1::hamerOut>("hamerOut"),
      method<&s1::nailDown>("nailDown"),
      method<&s1::shwNextNail>("shwNextNail"),
      method<&s1::camPosAfterNails>("camPosAfterNails"),
      method<&s1::showWires>("showWires"),
      method<&s1::dragWires>("dragWires"),
      method<&s1::wiresRemaining>("wiresRemaining"),
      method<&s1::dragWiresAgain>("dragWiresAgain"),
      method<&s1::onBtn>("onBtn"),
      method<&s1::camPos>("camPos"),
      method<&s1::shwWaves>("shwWaves"),
      method<&s1::next>("next"),
  };
  return t;
}

// ---- scene start and the every-frame step ------------------------------------------------------

void s1::begin() {
  // The counters start at 0 because dragDrill and shwNail add 1 before using them. Without the
  // resets a replay would carry on from old values: after six holes positionSet stands at -14.7,
  // which would send the drill far to the right.
  gm().holeCol = 0;
  gm().nailCount = 0;
  secBatchWires = false;
  drillCheck = false;
  firtBatchWires = false;
  checkFreq = 0;
  positionSet = 0;
  nailPosX = 0;
  hammerPosX = 0;
  moveTo("drill",
         {.x = -8.71f, .y = 1.56f, .time = 1, .easetype = Ease::easeOutBounce, .oncomplete = "dragDrill"});
  // The button stays dead until wireSection finds all six wires placed.
  setTap("on", false);
  driftCloud("cloud1", -11.8f, 4, 1, 0.1f);
  driftCloud("cloud2", -16.5f, 4, 1, 3);
  driftCloud("cloud3", -13.8f, 4, 1, 4);
}

void s1::everyFrame() {
  holeSection();
  nailSection();
  wireSection();
}

// ---- drilling -----------------------------------------------------------------------------------

void s1::armDrill(int spot) {
  find("drill").add<s1_drag>();
  SceneObject& driller = find("driller");
  driller.setLocalScale({1, 1, 1});
  driller.add<ScaleBtnEffect>();
  SceneObject& col = find(numbered("col", spot));
  // The responder and the trigger flag make this spot accept the drill; holeSection takes both
  // away when the hole is done.
  col.add<CollisionScript>();
  col.get<BoxCollider>().isTrigger = true;
}

void s1::dragDrill() {
  gm().holeCol += 1;
  // Holes 1 to 4 are armed at once. For the fifth the camera first pans right, then moveDrill
  // brings the drill over and dragAgian arms it without counting again.
  if (gm().holeCol < 5) {
    armDrill(gm().holeCol);
    return;
  }
  moveTo("Main Camera",
         {.x = 4.8f, .y = 3.2f, .time = 1.5f, .easetype = Ease::linear, .oncomplete = "moveDrill"});
  find("hit2").setLocalPosition({4.48f, 2.66f, 0});
}

void s1::drillDown() {
  // The shake runs between the current height and 0.1. The last one was stopped at an arbitrary
  // point, so the driller returns to 0 first to keep the full swing.
  find("driller").setLocalPosition({0, 0, 0});
  moveTo("driller",
         {.y = 0.1f, .islocal = true, .speed = 2, .easetype = Ease::linear, .looptype = LoopType::pingPong});
  // positionSet drops by 2.45 per finished hole, and subtracting it moves the target right: hole 1
  // is at -8.17, hole 2 at -5.72, hole 3 at -3.27.
  moveTo("drill", {.x = -8.17f - positionSet,
                   .y = drillPosY + 1.19f,
                   .time = 3,
                   .delay = 0.5f,
                   .easetype = Ease::linear});
  // From here holeSection grows the hole; the hole's size, not the drill's arrival, ends the
  // drilling.
  drillCheck = true;
  play("drilling");
}

// The hole grows by a request re-issued every frame, each replacing the one before, until done.
void s1::holeSection() {
  if (!drillCheck) return;
  const std::string hole = numbered("hole", gm().holeCol);
  const float grown = find(hole).localScale().y;
  if (grown < 1) {
    // The target stays 1 ahead of the current height with 2 seconds to go, which gives a steady
    // growth of about 0.5 per second. At 0.4, for example, the request aims for 1.4.
    scaleTo(hole, {.y = grown + 1, .time = 2, .easetype = Ease::linear});
    return;
  }
  stopTweens(hole);
  stopTweens("driller");
  // Looked up before holeCol can change below, so the finished hole's own collider is shut off.
  // offerNail later opens the same collider for the nail.
  SceneObject& col = find(numbered("col", gm().holeCol));
  BoxCollider& box = col.get<BoxCollider>();
  box.setEnabled(false);
  box.isTrigger = false;
  col.remove<CollisionScript>();
  if (gm().holeCol <= 4) {
    moveTo("drill", {.x = -8.71f,
                     .y = 1.56f,
                     .time = 0.7f,
                     .easetype = Ease::easeInOutElastic,
                     .oncomplete = "dragDrill"});
    positionSet -= 2.45f;
  } else if (gm().holeCol == 5) {
    moveTo("drill",
           {.x = 0.74f, .y = 1.56f, .time = 1, .easetype = Ease::easeOutBounce, .oncomplete = "dragAgian"});
    positionSet -= 2.45f;
    // dragAgian does not count, so the step from hole 5 to hole 6 is made here, before the drill's
    // arrival arms the next spot.
    gm().holeCol += 1;
  } else {
    moveTo(
        "drill",
        {.x = -7.61f, .y = 7.67f, .time = 1, .easetype = Ease::easeInOutElastic, .oncomplete = "camRePos"});
    positionSet -= 2.45f;
    log("end diging");
    log("da kong wangche +Tips");
    field(TipsPanel).setActive(true);
    hostShell("ShowWin");
  }
  stop("drilling");
  stopEffect("drills");
  playEffect("hit2");
  playRandom("voice");
  // Closes the section until the next drillDown; otherwise the finishing steps would run again on
  // the following frame.
  drillCheck = false;
}

void s1::moveDrill() {
  moveTo("drill",
         {.x = 0.74f, .y = 1.56f, .time = 1, .easetype = Ease::easeOutBack, .oncomplete = "dragAgian"});
}

void s1::dragAgian() { armDrill(gm().holeCol); }

void s1::camRePos() {
  moveTo("Main Camera",
         {.x = -4.8f, .y = 3.2f, .time = 1.5f, .easetype = Ease::linear, .oncomplete = "shwNail"});
}

// ---- nailing ------------------------------------------------------------------------------------

void s1::shwNail() {
  gm().nailCount += 1;
  // Nails 1 to 4 drop in on the left. Nails 5 and 6 take the camera route through moveNail; for
  // nail 6 the camera is already there, and the request serves to reach the next step.
  if (gm().nailCount < 5) {
    moveTo(numbered("nail", gm().nailCount),
           {.x = -4.91f, .y = 3.34f, .time = 1, .easetype = Ease::easeOutBounce, .oncomplete = "dragNail"});
    return;
  }
  moveTo("Main Camera",
         {.x = 4.8f, .y = 3.2f, .time = 1.5f, .easetype = Ease::linear, .oncomplete = "moveNail"});
  find("hit2").setLocalPosition({4.48f, 2.66f, 0});
}

// The nail takes its handle and its pulse; its hole becomes the trigger that accepts it.
void s1::offerNail() {
  SceneObject& nail = find(numbered("nail", gm().nailCount));
  nail.add<s1_nail_drag>();
  nail.add<ScaleBtnEffect>();
  SceneObject& col = find(numbered("col", gm().nailCount));
  col.add<CollisionScript>();
  BoxCollider& box = col.get<BoxCollider>();
  // holeSection disabled this box and cleared its trigger flag when the hole was finished, so both
  // are set again.
  box.setEnabled(true);
  box.isTrigger = true;
}

void s1::dragNail() { offerNail(); }

void s1::moveNail() {
  find(numbered("col", gm().nailCount)).get<BoxCollider>().setEnabled(true);
  moveTo(numbered("nail", gm().nailCount),
         {.x = 3.08f, .y = 3.07f, .time = 1, .easetype = Ease::easeOutBounce, .oncomplete = "dragNailAgain"});
}

void s1::dragNailAgain() { offerNail(); }

void s1::showHammer() {
  // The hammer comes in on the side where the current nail is: left for nails 1 to 4, right for 5
  // and 6.
  const float x = gm().nailCount < 5 ? -5.76f : 2.64f;
  moveTo("hammerPick",
         {.x = x, .y = 3.07f, .time = 1, .easetype = Ease::easeOutBounce, .oncomplete = "dragHammer"});
}

void s1::dragHammer() {
  SceneObject& hammerPick = find("hammerPick");
  hammerPick.add<s1_drag>();
  hammerPick.setLocalScale({1, 1, 1});
  hammerPick.add<ScaleBtnEffect>();
  // The hammer has a target of its own, "nailcol" with the nail's number, apart from the "col"
  // that accepted the nail.
  SceneObject& target = find(numbered("nailcol", gm().nailCount));
  target.add<CollisionScript>();
  BoxCollider& hammerBox = hammerPick.get<BoxCollider>();
  hammerBox.setEnabled(true);
  hammerBox.center = {0.65f, 0.37f};
  BoxCollider& targetBox = target.get<BoxCollider>();
  targetBox.setEnabled(true);
  targetBox.isTrigger = true;
}

void s1::hamerOut() {
  // The turn to 30 gives the swing its starting angle; the ping-pong then runs between 30 and 0
  // until nailSection stops it.
  find("hammer").rotateZ(30);
  rotateTo("hammer", {.z = 0, .time = 0.2f, .easetype = Ease::linear, .looptype = LoopType::pingPong});
  nailPosYCheck = true;
  nailDown();
}

// One knock: the nail and the hammer go 0.1 down together; the hammer's arrival knocks again.
void s1::nailDown() {
  const std::string nail = numbered("nail", gm().nailCount);
  const float y = find(nail).localPosition().y;
  // The target is read from the present height, so knocks add up. The x follows the offset: nail 1
  // goes to -8.17, nail 3, after two steps of 2.4491, to about -3.27.
  moveTo(nail, {.x = -8.17f - nailPosX, .y = y - 0.1f, .islocal = true, .time = 1, .easetype = Ease::linear});
  const float hy = find("hammerPick").localPosition().y;
  moveTo("hammerPick", {.x = -9.22f - hammerPosX,
                        .y = hy - 0.1f,
                        .islocal = true,
                        .time = 1,
                        .easetype = Ease::linear,
                        .oncomplete = "nailDown"});
}

void s1::nailSection() {
  if (!nailPosYCheck) return;
  const int n = gm().nailCount;
  const std::string nail = numbered("nail", n);
  // Height alone ends the hammering, not a count of knocks: a nail starting at 1.55 would cross
  // 1.1 during the fifth.
  if (find(nail).localPosition().y > 1.1f) return;
  if (n <= 5) {
    SceneObject& col = find(numbered("col", n));
    // This spot has served both drill and nail, so its collider, body and responder are removed
    // for good.
    col.remove<BoxCollider>();
    col.remove<RigidBody>();
    col.remove<CollisionScript>();
    // The left place suits the burst after nails 1 to 3; after 4 and 5 shwNail moves it right
    // before it plays.
    find("hit2").setLocalPosition({-4.96f, 2.66f, 0});
    stopTweens("hammer");
    stopTweens(nail);
    moveTo("hammerPick", {.x = -12.18f,
                          .y = 2.25f,
                          .time = 1,
                          .easetype = Ease::easeInOutElastic,
                          .oncomplete = "shwNextNail"});
    nailPosYCheck = false;
    // Hammer and nail advance by slightly different steps, so each keeps its own offset. For nail
    // 3 the hammer aims at -9.22 + 4.84 = -4.38.
    hammerPosX -= 2.42f;
    nailPosX -= 2.4491f;
    return;
  }
  // Nail 6 ends the stage: no offset moves on, and the hammer's exit leads to the wires instead of
  // another nail.
  log("dead end2");
  log("Tips");
  field(TipsPanel).setActive(true);
  hostShell("ShowWin");
  stopTweens("hammer");
  stopTweens(nail);
  moveTo("hammerPick", {.x = -12.18f,
                        .y = 2.25f,
                        .time = 1,
                        .easetype = Ease::easeInOutElastic,
                        .oncomplete = "camPosAfterNails"});
  nailPosYCheck = false;
}

// The next nail is shown first, so the burst after nails 4 and 5 already plays on the right.
void s1::shwNextNail() {
  shwNail();
  playEffect("hit2");
  playRandom("voice");
  stop("hammersound");
}

void s1::camPosAfterNails() {
  stopTweens("hammerPick");
  moveTo("Main Camera",
         {.x = -4.8f, .y = 3.2f, .time = 1.5f, .easetype = Ease::linear, .oncomplete = "showWires"});
  stop("hammersound");
}

// ---- wiring and the finale ----------------------------------------------------------------------

void s1::showWires() {
  const float delays[] = {0.1f, 0.4f, 0.7f, 1.0f};
  // Only wire 4 names a completion, because it finishes last, at 1.0 + 0.7 = 1.7 seconds. By then
  // the others are fully grown and can be offered.
  for (int n = 1; n <= 4; ++n)
    scaleTo(numbered("wire", n), {.x = 1,
                                  .y = 1,
                                  .time = 0.7f,
                                  .delay = delays[n - 1],
                                  .easetype = Ease::easeOutElastic,
                                  .oncomplete = n == 4 ? "dragWires" : ""});
}

void s1::offerWire(int n) {
  const std::string wire = numbered("wire", n);
  find(wire).add<s1_nail_drag>();
  // The pulse repeats without end and starts from the current scale, so the wire must have
  // finished growing to 1 first.
  scaleTo(wire, {.x = 1.05f,
                 .y = 0.95f,
                 .time = 0.5f,
                 .easetype = Ease::easeInOutSine,
                 .looptype = LoopType::pingPong});
}

void s1::dragWires() {
  for (int n = 1; n <= 4; ++n) offerWire(n);
}

// The batches are counted by the placed outlines under "wires", exactly.
void s1::wireSection() {
  const std::size_t placed = find("wires").children().size();
  // The count stays at 4 for many frames, so the flag lets the pan start only once. The test for 6
  // below works the same way.
  if (placed == 4 && !firtBatchWires) {
    moveTo("Main Camera", {.x = 4.8f,
                           .y = 3.2f,
                           .time = 1.5f,
                           .delay = 0.5f,
                           .easetype = Ease::linear,
                           .oncomplete = "wiresRemaining"});
    find("hit1").setLocalPosition({4.48f, 2.66f, 0});
    firtBatchWires = true;
  }
  if (placed == 6 && !secBatchWires) {
    setTap("on", true);
    show("arrw");
    secBatchWires = true;
  }
}

void s1::wiresRemaining() {
  scaleTo("wire5", {.x = 1, .y = 1, .time = 0.7f, .delay = 0.1f, .easetype = Ease::easeOutElastic});
  // Wire 6 ends at 1.1 seconds and wire 5 at 0.8, so the later one carries the completion for
  // both.
  scaleTo("wire6", {.x = 1,
                    .y = 1,
                    .time = 0.7f,
                    .delay = 0.4f,
                    .easetype = Ease::easeOutElastic,
                    .oncomplete = "dragWiresAgain"});
}

void s1::dragWiresAgain() {
  offerWire(5);
  offerWire(6);
}

void s1::onBtn() {
  // The tap goes off first, so a second tap during the slide cannot start the finale twice.
  setTap("on", false);
  hide("arrw");
  moveTo("on", {.x = -2.02f,
                .y = -0.43f,
                .islocal = true,
                .time = 1,
                .easetype = Ease::linear,
                .oncomplete = "camPos"});
}

void s1::camPos() {
  moveTo("Main Camera", {.x = -4.8f,
                         .y = 3.2f,
                         .time = 1.5f,
                         .delay = 0.5f,
                         .easetype = Ease::linear,
                         .oncomplete = "shwWaves"});
}

void s1::shwWaves() {
  moveTo("Main Camera", {.x = 4.8f, .y = 3.2f, .islocal = true, .speed = 1, .easetype = Ease::linear});
  // The nailing left this at about -12.25, five steps of 2.4491. The sweeps start from the same
  // base with the same step, so they need it back at 0.
  nailPosX = 0;
  startRoutine(*this, showFreq());
}

// Six sweeps of the bars with five hops of the signal between them, then the finale.
Routine s1::showFreq() {
  // The lines below wait until the sweeps are over; only then are the two displays swapped.
  co_await signalSweeps(
      world(),
      {.count = checkFreq, .limit = 5, .offset = nailPosX, .base = -8.17f, .step = 2.4491f, .y = 1.5f});
  log("check finish");
  field(landFreq).setActive(false);
  field(vanFreqCheck).setActive(true);
  // The three routines are started without being awaited, so the bars, the waves and the zoom run
  // side by side.
  startRoutine(*this, lightBars(world()));
  startRoutine(*this, runWaves(world()));
  startRoutine(*this, CamZoomOut());
}

Routine s1::CamZoomOut() {
  // The shell call and growNext wait for the zoom to end.
  co_await zoomOut(world(), camZoomOut, {.to = {0, 0}, .until = 6.3f});
  log("scene end");
  hostShell("ShowWin");
  growNext(*this, 1);
}

void s1::next() { loadScene(SceneIndex::site); }

DERRICK_COMPONENT(s1)

}  // namespace derrick
