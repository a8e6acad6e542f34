/*
 * Runs the well site as a chain of tweens whose completions name the method that follows, with
 * button presses joining in where the child must act. Two shared values steer it: the game
 * manager's cranesCheck picks the machine that the driving and boom handlers work on, and
 * cementTanker picks the step. The same button therefore does different work in different phases,
 * and a value has to change before the next handler or tween reads it. In the pipe phase pipeCount
 * takes over, and the collision code calls back into the controller after each delivery.
 */
#include "levels/land/site/s2.h"

#include <string>

#include "frame/button_state.h"
#include "frame/class_values.h"
#include "frame/game_manager.h"
#include "frame/grow_in.h"
#include "frame/hold.h"
#include "levels/collision_script.h"
#include "levels/land/site/s2_drag.h"
#include "platform/physics/physics.h"
#include "platform/render/animator.h"

namespace derrick {

// Both values are static, so they outlive the controller and the collision branches can read them
// without a reference to it; begin sets them back for a new visit.
bool s2::holeCheck = true;
int s2::cementTanker = 1;
const ClassValues s2Values{s2::holeCheck, s2::cementTanker};

namespace {

GameManager& gm() { return GameManager::Instance(); }

constexpr float kStartX = 3.39f;  // where each machine stops on arrival, and the left arrow's end
constexpr float kRoadY = 2.32f;
constexpr const char* kButtons[] = {"LeftBtn", "RightBtn", "DownBtn", "UpBtn", "Btn"};

}  // namespace

// The drag handle and the collision branch compare object names with this, so raising pipeCount
// from 1 to 2 hands the turn from "pipe1" to "pipe2".
std::string s2::pipeInPlay() { return "pipe" + std::to_string(gm().pipeCount); }
// Worked out anew on each call, so the step from 2 to 3 in diggingCraneIn is what moves digging
// into the concrete.
std::string_view s2::digHole() { return cementTanker == 3 ? "cementhole" : "bighole"; }
std::string_view s2::machine() const { return gm().cranesCheck ? "driller" : "digger"; }
float s2::rightTarget() const { return gm().cranesCheck ? 1.28f : 0.49f; }

// ---- start ----------------------------------------------------------------------------------------

// Every entry starts afresh with the drilling truck, also a second visit in the same run.
void s2::begin() {
  gm().cranesCheck = true;
  cementTanker = 1;
  holeCheck = true;
  startSequence();
}

// diggingCrane calls this again after the swap, so it must leave cementTanker and holeCheck alone:
// the digger's first dig still belongs to step 1.
void s2::startSequence() {
  fwdCheck = true;
  bwdCheck = true;
  gm().pipeCount = 0;
  for (const char* button : kButtons) buttonOff(world(), button);
  moveTo(machine(),
         {.x = kStartX, .y = kRoadY, .time = 3, .easetype = Ease::linear, .oncomplete = "drillStops"});
  // The sign of z follows the direction of travel: positive towards smaller x, as in RightBtn from
  // 3.39 to 1.28, and negative towards larger x, as in LeftBtn back to 3.39.
  kTires.spin(world(), {.z = 1080, .time = 2});
  play("cranesound");
  driftCloud("cloud1", -11.8f, 4, 1, 0.1f);
  driftCloud("cloud2", -16.5f, 4, 1, 3);
  driftCloud("cloud3", -13.8f, 4, 1, 4);
}

// ---- driving, both machines -----------------------------------------------------------------------

void s2::drillStops() {
  stop("cranesound");
  stopTweens(machine());
  kTires.stop(world());
  buttonOn(world(), "LeftBtn");
  buttonOn(world(), "RightBtn");
  // The truck's drive ended with both arrows dimmed in drillerCraneRight, so the digger's arrival
  // has to restore their look as well as their input.
  if (!gm().cranesCheck) {
    showButtonAs(world(), "RightBtn", ButtonLook::full);
    showButtonAs(world(), "LeftBtn", ButtonLook::full);
  }
  setTap("DownBtn", false);
  setTap("UpBtn", false);
  setTap("Btn", false);
  showButtonAs(world(), "UpBtn", ButtonLook::dimmed);
  showButtonAs(world(), "DownBtn", ButtonLook::dimmed);
  showButtonAs(world(), "Btn", ButtonLook::dimmedRed);
}

// Held: the machine drives on towards the spot; time held on earlier presses counts.
void s2::RightBtn() {
  play("cranesound");
  show("pointer1");
  // The completion comes once the held time adds up to three seconds, so a press of one second and
  // a later one of two finish the drive together.
  holdMove(*this, machine(),
           {.x = rightTarget(),
            .y = kRoadY,
            .time = 3,
            .easetype = Ease::linear,
            .oncomplete = "drillerCraneRight"});
  kTires.resume(world());
  kTires.spin(world(), {.z = 1080, .time = 2});
}

void s2::RightUp() {
  hide("pointer1");
  stop("cranesound");
  letGo(world(), {machine()});
  kTires.pause(world());
}

// Every move targets scene x, so the start position is tested in scene x too.
void s2::LeftBtn() {
  // At 3.39 or beyond no road is left on this side, so the press just ends any motion. From 2.5,
  // say, the machine would head back to 3.39.
  if (find(machine()).position().x >= kStartX) {
    stopTweens(machine());
    kTires.stop(world());
    return;
  }
  holdMove(
      *this, machine(),
      {.x = kStartX, .y = kRoadY, .time = 2, .easetype = Ease::linear, .oncomplete = "drillerCraneLeft"});
  kTires.resume(world());
  kTires.spin(world(), {.z = -1080, .time = 3});
}

void s2::LeftUp() {
  stopTweens(machine());
  kTires.stop(world());
}

void s2::drillerCraneLeft() {
  letGo(world(), {machine()});
  kTires.pause(world());
}

// Arrival shuts the driving arrows, so the machine cannot leave its spot during the work. The
// truck gets both boom arrows; the digger gets the down arrow alone, because UpBtn does nothing
// once cranesCheck is false.
void s2::drillerCraneRight() {
  stop("cranesound");
  stopTweens(machine());
  kTires.stop(world());
  if (gm().cranesCheck) {
    setButtonCollider(world(), "RightBtn", false);
    setButtonCollider(world(), "LeftBtn", false);
    log("end");
    showButtonAs(world(), "RightBtn", ButtonLook::dimmed);
    showButtonAs(world(), "LeftBtn", ButtonLook::dimmed);
    for (const char* arrow : {"DownBtn", "UpBtn"}) {
      buttonOn(world(), arrow);
      showButtonAs(world(), arrow, ButtonLook::full);
    }
  } else {
    for (const char* arrow : {"RightBtn", "LeftBtn"}) {
      buttonOff(world(), arrow);
      showButtonAs(world(), arrow, ButtonLook::dimmed);
    }
    buttonOn(world(), "DownBtn");
    showButtonAs(world(), "DownBtn", ButtonLook::full);
  }
  hide("pointer1");
}

// ---- the boom and the dig -------------------------------------------------------------------------

void s2::DownBtn() {
  if (gm().cranesCheck) {
    // Bringing the boom to angle 0 moves the level on. UpBtn turns it towards -58 with no
    // completion, so raising it leads to no new step.
    holdRotate(*this, "part 1", {.z = 0, .time = 2, .easetype = Ease::linear, .oncomplete = "DownBtnCheck"});
    return;
  }
  // Arms the crusher's contact, then lets growth halted by an earlier DownUp go on. A hole not yet
  // touched has no growth to resume; crusherDigs starts it on contact.
  holeCheck = true;
  if (!isPlaying("drilling1")) play("drilling1");
  resumeTweens(find(digHole()));
  holdMove(*this, "extension rod",
           {.y = -1.57f, .islocal = true, .time = 5, .easetype = Ease::linear, .oncomplete = "DownBtnCheck"});
}

// During a dig a release halts rod, hole and camera together, so none runs ahead of the others.
// Clearing holeCheck disarms the crusher until the next press.
void s2::DownUp() {
  if (gm().cranesCheck) {
    letGo(world(), {"part 1"});
  } else if (digging()) {
    letGo(world(), {"extension rod", digHole(), "Main Camera"});
    if (isPlaying("drilling1")) stop("drilling1");
    stopEffect("drills2");  // a stop of a stopped stream does nothing
  }
  holeCheck = false;
}

void s2::UpBtn() {
  if (gm().cranesCheck) holdRotate(*this, "part 1", {.z = -58, .time = 2, .easetype = Ease::linear});
}

void s2::UpUp() {
  if (gm().cranesCheck) letGo(world(), {"part 1"});
}

void s2::DownBtnCheck() {
  if (gm().cranesCheck) {
    moveTo(
        "drilling pin1",
        {.y = 0.04f, .islocal = true, .speed = 5, .easetype = Ease::linear, .looptype = LoopType::pingPong});
    buttonOn(world(), "Btn");
    showButtonAs(world(), "Btn", ButtonLook::red);
    setButtonCollider(world(), "DownBtn", false);
    setButtonCollider(world(), "UpBtn", false);
    showButtonAs(world(), "UpBtn", ButtonLook::dimmed);
    showButtonAs(world(), "DownBtn", ButtonLook::dimmed);
    return;
  }
  if (!digging()) return;
  buttonOff(world(), "DownBtn");
  showButtonAs(world(), "DownBtn", ButtonLook::dimmed);
  find("crusher").get<Animator>().setEnabled(false);
  // The descent lasts four seconds from the crusher's contact, so it can outlast the rod: contact
  // after two seconds of holding would end it at six, past the rod's five. It is stopped first, or
  // it would compete with the rise to 3.18 below.
  stopTweens("Main Camera");
  hide("hole");
  // The rod is up after 0.5 + 5 = 5.5 seconds, the camera after 5. diggerOut, called by the
  // camera's tween, delays the drive by 0.5 seconds, so the digger sets off just as the rod
  // arrives.
  moveTo("extension rod", {.y = 4.69f, .islocal = true, .time = 5, .delay = 0.5f, .easetype = Ease::linear});
  log(cementTanker == 1 ? "end2" : "end3");
  moveTo("Main Camera",
         {.y = 3.18f, .islocal = true, .time = 5, .easetype = Ease::linear, .oncomplete = "diggerOut"});
}

// ---- the red button: drilling, then pouring -------------------------------------------------------

void s2::BtnDown() {
  if (cementTanker == 1) {
    // The pin needs three seconds of holding and the hole four, so the hole's completion marks the
    // end of drilling. A release after 2.5 seconds leaves 1.5 seconds of growth for later presses.
    holdMove(*this, "drillpin", {.y = -2.3f, .islocal = true, .time = 3, .easetype = Ease::linear});
    holdScale(*this, "hole", {.y = 1, .time = 4, .easetype = Ease::linear, .oncomplete = "stopRot"});
    play("drilling2");
    playEffect("drills");
  } else if (cementTanker == 2) {
    // Shut at once, so one tap tips the tank once; completions carry the rest through pour, tilt
    // back and the truck's departure.
    buttonOff(world(), "Btn");
    showButtonAs(world(), "Btn", ButtonLook::dimmedRed);
    rotateTo("tank",
             {.z = 25, .islocal = true, .time = 1, .easetype = Ease::linear, .oncomplete = "pouringCement"});
    play("cementsound");
  }
}

void s2::BtnUp() {
  if (cementTanker == 1) {
    letGo(world(), {"drillpin", "hole"});
    stop("drilling2");
    stopEffect("drills");
  } else if (cementTanker == 2) {
    stop("cementsound");
  }
}

// ---- the drilling truck leaves ----------------------------------------------------------------------

void s2::stopRot() {
  // Shut before the pin is drawn back, since another press would drive it down again against the
  // tween to -1.9.
  buttonOff(world(), "Btn");
  stop("drilling2");
  stopEffect("drills");
  moveTo("drillpin",
         {.y = -1.9f, .islocal = true, .time = 2, .easetype = Ease::linear, .oncomplete = "craneOut"});
  // The pin's ping-pong from DownBtnCheck has no end of its own.
  stopTweens("drilling pin1");
}

void s2::craneOut() {
  stop("drilling2");
  play("cranesound");
  stop("cementsound");
  playEffect("hit1");
  playRandom("voice");
  moveTo("driller", {.x = 13,
                     .y = kRoadY,
                     .islocal = true,
                     .time = 3,
                     .easetype = Ease::linear,
                     .oncomplete = "diggingCrane"});
  kTires.resume(world());
  kTires.spin(world(), {.z = -1080, .time = 3});
}

void s2::diggingCrane() {
  stop("cranesound");
  // The swap and the change of cranesCheck must come before startSequence, which looks up the
  // wheels of the active machine and asks machine() which vehicle to drive in.
  field(drillCrane).setActive(false);
  field(digCrane).setActive(true);
  setTap("Btn", false);
  showButtonAs(world(), "Btn", ButtonLook::dimmedRed);
  gm().cranesCheck = false;
  startSequence();
}

// ---- the digger and the cement truck ----------------------------------------------------------------

void s2::diggerOut() {
  if (isPlaying("drilling1")) stop("drilling1");
  stopEffect("drills2");
  hide("hole");
  playEffect("hit1");
  playRandom("voice");
  moveTo("digger",
         {.x = 13, .y = kRoadY, .time = 3, .delay = 0.5f, .easetype = Ease::linear, .oncomplete = "mixerIn"});
  kTires.spin(world(), {.z = -1080, .time = 2, .delay = 0.5f});
  play("cranesound");
}

// Follows both digs. The step is raised before it is tested: the first call goes from 1 to 2 and
// sends the cement truck, the second from 3 to 4 and brings the pipes.
void s2::mixerIn() {
  cementTanker += 1;
  stop("cementsound");
  stop("cranesound");
  hide("hole");
  if (cementTanker == 2) {
    moveTo("truck", {.x = 2.08f,
                     .y = 2.48f,
                     .islocal = true,
                     .time = 4,
                     .easetype = Ease::linear,
                     .oncomplete = "pourCement"});
    kTyres.spin(world(), {.z = 1080, .time = 2});
    kTires.stop(world());
    play("cranesound");
  } else if (cementTanker == 4) {
    // The dig is over: the dig spot and the crusher take no more contacts.
    SceneObject& col = find("col");
    col.remove<CollisionScript>();
    col.remove<RigidBody>();
    col.remove<BoxCollider>();
    SceneObject& crusher = find("crusheCol");
    crusher.remove<RigidBody>();
    crusher.remove<BoxCollider>();
    kTires.stop(world());
    moveTo("controller", {.x = 0,
                          .y = -12,
                          .islocal = true,
                          .time = 1,
                          .easetype = Ease::easeInOutBack,
                          .oncomplete = "showPipes"});
    log("try");
  }
}

void s2::pourCement() {
  kTyres.stop(world());
  stop("cranesound");
  playEffect("hit1");
  playRandom("voice");
  buttonOn(world(), "Btn");
  showButtonAs(world(), "Btn", ButtonLook::red);
}

void s2::pouringCement() {
  playEffect("cement");
  scaleTo("concrete", {.y = 1, .time = 4, .easetype = Ease::linear, .oncomplete = "fillingDone"});
}

void s2::fillingDone() {
  stopEffect("cement");
  rotateTo("tank", {.z = 0, .islocal = true, .time = 1, .easetype = Ease::linear, .oncomplete = "moveTruck"});
}

void s2::moveTruck() {
  stop("cementsound");
  playEffect("hit1");
  playRandom("voice");
  moveTo("truck", {.x = 14,
                   .y = 2.48f,
                   .islocal = true,
                   .time = 4,
                   .easetype = Ease::linear,
                   .oncomplete = "diggingCraneIn"});
  kTyres.spin(world(), {.z = -1080, .time = 2});
}

// Step 3 makes digging() true again. The digger drives itself straight to 0.44, so the child has
// no driving to do, and diggerStops opens the down arrow alone.
void s2::diggingCraneIn() {
  cementTanker += 1;
  holeCheck = false;
  kTyres.stop(world());
  moveTo("digger",
         {.x = 0.44f, .y = kRoadY, .time = 4, .easetype = Ease::linear, .oncomplete = "diggerStops"});
  kTires.spin(world(), {.z = 1080, .time = 2});
  play("cranesound");
}

void s2::diggerStops() {
  kTires.stop(world());
  stop("cementsound");
  stop("cranesound");
  gm().cranesCheck = false;
  buttonOn(world(), "DownBtn");
  showButtonAs(world(), "DownBtn", ButtonLook::full);
  playEffect("hit1");
  playRandom("voice");
}

// ---- the pipes and the end --------------------------------------------------------------------------

void s2::showPipes() {
  BoxCollider& target = find("pipeCol").get<BoxCollider>();
  target.setEnabled(true);
  target.isTrigger = true;
  scaleTo("pipe1", {.x = 1, .y = 1, .time = 0.5f, .delay = 0.1f, .easetype = Ease::easeOutElastic});
  // The second pipe is ready last, at 0.3 + 0.5 = 0.8 seconds against 0.6 for the first, so
  // dragging waits for its completion.
  scaleTo("pipe2", {.x = 1,
                    .y = 1,
                    .time = 0.5f,
                    .delay = 0.3f,
                    .easetype = Ease::easeOutElastic,
                    .oncomplete = "dragPipes"});
}

// Gives out one pipe per call. The count goes from 0 to 1 for pipe1; once that has sunk,
// counterCheck calls again for pipe2; the third call reaches 3 and ends the level. The count has
// to rise before pipeInPlay() is read.
void s2::dragPipes() {
  gm().pipeCount += 1;
  if (gm().pipeCount >= 3) {
    log("scene end");
    hostShell("ShowWin");
    growNext(*this, 0.7f);
    return;
  }
  const std::string pipe = pipeInPlay();
  find(pipe).add<s2_drag>();
  scaleTo(pipe, {.x = 1.05f,
                 .y = 0.95f,
                 .time = 0.5f,
                 .easetype = Ease::easeInOutSine,
                 .looptype = LoopType::pingPong});
}

void s2::next() { loadScene(SceneIndex::parts); }

// ---- what the scene must hold ---------------------------------------------------------------------

const MethodTable& s2::methods() const {
  // Completions are given as strings, so a name used in oncomplete needs an entry here with the
  // same spelling.
  static const MethodTable t{
      method<&s2::RightBtn>("RightBtn"),
      method<&s2::RightUp>("RightUp"),
      method<&s2::LeftBtn>("LeftBtn"),
      method<&s2::LeftUp>("LeftUp"),
      method<&s2::DownBtn>("DownBtn"),
      method<&s2::DownUp>("DownUp"),
      method<&s2::UpBtn>("UpBtn"),
      method<&s2::UpUp>("UpUp"),
      method<&s2::BtnDown>("BtnDown"),
      method<&s2::BtnUp>("BtnUp"),
      method<&s2::next>("next"),
      method<&s2::drillStops>("drillStops"),
      method<&s2::drillerCraneRight>("drillerCraneRight"),
      method<&s2::drillerCraneLeft>("drillerCraneLeft"),
      method<&s2::DownBtnCheck>("DownBtnCheck"),
      method<&s2::stopRot>("stopRot"),
      method<&s2::craneOut>("craneOut"),
      method<&s2::diggingCrane>("diggingCrane"),
      method<&s2::diggerOut>("diggerOut"),
      method<&s2::mixerIn>("mixerIn"),
      method<&s2::pourCement>("pourCement"),
      method<&s2::pouringCement>("pouringCement"),
      method<&s2::fillingDone>("fillingDone"),
      method<&s2::moveTruck>("moveTruck"),
      method<&s2::diggingCraneIn>("diggingCraneIn"),
      method<&s2::diggerStops>("diggerStops"),
      method<&s2::showPipes>("showPipes"),
      method<&s2::dragPipes>("dragPipes"),
  };
  return t;
}

std::vector<std::string_view> s2::needs() {
  // The returned views point into these strings, so they are kept in a static built once; a local
  // vector would leave the views dangling.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v{"s2",        "Main Camera", "controller", "LeftBtn",       "RightBtn",
                               "DownBtn",   "UpBtn",       "Btn",        "pointer1",      "cloud1",
                               "cloud2",    "cloud3",      "driller",    "part 1",        "drilling pin1",
                               "drillpin",  "hole",        "digger",     "extension rod", "crusher",
                               "crusheCol", "col",         "bighole",    "cementhole",    "truck",
                               "tank",      "concrete",    "pipeCol",    "pipe1",         "pipe2",
                               "pipes",     "next",        "endtask",    "cranesound",    "drilling1",
                               "drilling2", "cementsound", "downsound",  "drills",        "drills2",
                               "hit1",      "cement",      "tire1",      "tire2"};
    for (int n = 1; n <= 4; ++n) v.push_back(kTyres.member(n));
    for (int n = 1; n <= 8; ++n) {
      v.push_back("random" + std::to_string(n));
      v.push_back("voice" + std::to_string(n));
    }
    return v;
  }();
  return {names.begin(), names.end()};
}

DERRICK_COMPONENT(s2)

}  // namespace derrick
