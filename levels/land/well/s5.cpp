/*
 * Takes the child through two held digs, a ten-button panel, a new pump and the filling of a
 * tanker. Tween completions name the next method, and the controls are opened just for the steps
 * that wait for a press. Both digs share holeCheck, raised on press and lowered on release. The
 * camera zooms run as routines, and CamZoomOut serves twice: first it leads through CamZoomIn to
 * the tanker, later to the end of the level.
 */
#include "levels/land/well/s5.h"

#include "frame/button_state.h"
#include "frame/camera_zoom.h"
#include "frame/class_values.h"
#include "frame/effects/button_effect.h"
#include "frame/game_manager.h"
#include "frame/grow_in.h"
#include "frame/hold.h"
#include "frame/pour.h"
#include "frame/rating_rule.h"
#include "frame/sounds.h"
#include "levels/collision_script.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/render/animator.h"
#include "platform/render/particles.h"
#include "platform/services/preferences.h"

namespace derrick {

bool s5::holeCheck = true;
const ClassValues s5Values{s5::holeCheck};

namespace {

std::string numbered(std::string_view base, int n) { return std::string(base) + std::to_string(n); }

// Sets the names in needs, the taps shut in begin and the end test in tapBtn, so the three stay in
// step.
constexpr int kPanelButtons = 10;

}  // namespace

std::vector<std::string_view> s5::needs() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v{
        "s5",          "Main Camera", "DownBtn",    "LeftBtn",  "controller", "digger",   "extension rod",
        "crusher",     "crusheCol",   "hole1",      "hole2",    "col1",       "col2",     "rod2",
        "drills2",     "drilling1",   "cranesound", "2",        "3",          "4",        "pipe 1",
        "small wheel", "6",           "7",          "wheel",    "cloud1",     "cloud2",   "cloud3",
        "valve",       "on",          "pop up",     "machine1", "machine2",   "pointer1", "pointer2",
        "steam1",      "finalsteam",  "tanker",     "oil",      "water",      "endtask",  "next"};
    for (int n = 1; n <= 8; ++n) v.push_back(numbered("voice", n));
    for (int n = 1; n <= 3; ++n) v.push_back(numbered("hit", n));
    for (int n = 1; n <= kPanelButtons; ++n) v.push_back(numbered("btn", n));
    for (int n = 1; n <= kTyres.count(); ++n) v.push_back(kTyres.member(n));
    for (int n = 1; n <= kTires.count(); ++n) v.push_back(kTires.member(n));
    return v;
  }();
  return {names.begin(), names.end()};
}

const MethodTable& s5::methods() const {
  // Tween completions reach their methods by these names, so an entry must match the string given
  // in oncomplete.
  static const MethodTable t{
      method<&s5::digRod>("digRod"),
      method<&s5::backPos>("backPos"),
      method<&s5::drillStops>("drillStops"),
      method<&s5::DownBtn>("DownBtn"),
      method<&s5::DownUp>("DownUp"),
      method<&s5::DownBtnCheck>("DownBtnCheck"),
      method<&s5::LeftBtn>("LeftBtn"),
      method<&s5::LeftUp>("LeftUp"),
      method<&s5::LeftBtnCheck>("LeftBtnCheck"),
      method<&s5::rePos>("rePos"),
      method<&s5::moveOut>("moveOut"),
      method<&s5::diggerOut>("diggerOut"),
      method<&s5::machineStops>("machineStops"),
      method<&s5::shwPopUp>("shwPopUp"),
      method<&s5::Btns>("Btns"),
      method<&s5::tapBtn>("tapBtn"),
      method<&s5::shwPump>("shwPump"),
      method<&s5::shwBtn>("shwBtn"),
      method<&s5::onBtn>("onBtn"),
      method<&s5::shwTanker>("shwTanker"),
      method<&s5::showValve>("showValve"),
      method<&s5::tapValve>("tapValve"),
      method<&s5::pourOil>("pourOil"),
      method<&s5::stopFilling>("stopFilling"),
      method<&s5::camZoomsOut>("camZoomsOut"),
      method<&s5::showRateUs>("showRateUs"),
      method<&s5::next>("next"),
  };
  return t;
}

// ---- start and the working pump -------------------------------------------------------------

void s5::begin() {
  buttonOff(world(), "DownBtn");
  buttonOff(world(), "LeftBtn");
  showButtonAs(world(), "LeftBtn", ButtonLook::dimmed);
  // The down arrow looks as dim as it is inert until the digger has arrived.
  showButtonAs(world(), "DownBtn", ButtonLook::dimmed);
  valve.withhold(world());
  onButton.withhold(world());
  kPump.rockBeam(world());
  moveTo("digger", {.x = 5.92f, .y = 2.32f, .time = 3, .easetype = Ease::linear, .oncomplete = "drillStops"});
  kTyres.spin(world(), {.z = 1080, .time = 2});
  // The whole panel starts shut; Btns opens the first button and tapBtn then opens one after
  // another.
  for (int n = 1; n <= kPanelButtons; ++n) setTap(numbered("btn", n), false);
  driftCloud("cloud1", -11.8f, 5, 1, 0.1f);
  driftCloud("cloud2", -16.5f, 5, 1.1f, 3);
  driftCloud("cloud3", -13.8f, 5, 1.2f, 4);
  digRod();
  const int stored = world().system<Preferences>().getInt(kRateUsCheckKey);
  GameManager::Instance().currentaddnumber = stored;
  // An odd stored number plays the sound: 3 does, 4 does not. Testing against 0 also covers
  // negative odd numbers, whose remainder is -1.
  if (stored % 2 != 0) play("cranesound");
}

void s5::everyFrame() { kPump.turnWheels(world(), {wheel1_speed, wheel2_speed, wheel3_speed}); }

void s5::digRod() { kPump.digRod(*this); }
void s5::backPos() { kPump.backPos(*this); }

// ---- digging --------------------------------------------------------------------------------

void s5::drillStops() {
  stop("cranesound");
  kTyres.stop(world());
  buttonOn(world(), "DownBtn");
  showButtonAs(world(), "DownBtn", ButtonLook::full);
}

// Arms the contact, resumes the growth an earlier release halted, then continues the held move.
// Five seconds of holding in all, such as two and then three, bring DownBtnCheck.
void s5::DownBtn() {
  holeCheck = true;
  resumeTweens(find("hole1"));
  holdMove(*this, "extension rod",
           {.y = -1.42f, .islocal = true, .time = 5, .easetype = Ease::linear, .oncomplete = "DownBtnCheck"});
}

// Rod, hole and camera halt together, so the next press finds them in step.
void s5::DownUp() {
  letGo(world(), {"extension rod", "hole1", "Main Camera"});
  quietDigging();
  holeCheck = false;
}

// Hands over from the first dig to the second: the camera's descent is cut off, col2 starts to
// take contacts, and col1 loses its collider, body and script, so the crusher can no longer dig
// there.
void s5::DownBtnCheck() {
  buttonOff(world(), "DownBtn");
  showButtonAs(world(), "DownBtn", ButtonLook::dimmed);
  find("crusher").get<Animator>().setEnabled(false);
  stopTweens("Main Camera");
  buttonOn(world(), "LeftBtn");
  showButtonAs(world(), "LeftBtn", ButtonLook::full);
  BoxCollider& second = find("col2").get<BoxCollider>();
  second.setEnabled(true);
  second.isTrigger = true;
  show("rod2");
  quietDigging();
  stop("cranesound");
  randomBurst();
  playRandom("voice");
  SceneObject& first = find("col1");
  first.remove<BoxCollider>();
  first.remove<RigidBody>();
  first.remove<CollisionScript>();
  log("end1");
}

// Two held tweens share the crusher: the tilt is done after one second and the move after five, so
// the completion hangs on the move. LeftUp halts both by naming the crusher once.
void s5::LeftBtn() {
  holdRotate(*this, "crusher", {.z = -50.75f, .islocal = true, .time = 1, .easetype = Ease::linear});
  holeCheck = true;
  resumeTweens(find("hole2"));
  holdMove(*this, "crusher",
           {.x = -1.87f,
            .y = -5.71f,
            .islocal = true,
            .time = 5,
            .easetype = Ease::linear,
            .oncomplete = "LeftBtnCheck"});
}

void s5::LeftUp() {
  letGo(world(), {"crusher", "hole2", "Main Camera"});
  quietDigging();
  holeCheck = false;
}

// The way back has a fixed order: the crusher moves back still tilted, rePos turns it upright, and
// moveOut lifts the rod. The camera is stopped here so that its descent does not work against the
// later rise.
void s5::LeftBtnCheck() {
  buttonOff(world(), "LeftBtn");
  showButtonAs(world(), "LeftBtn", ButtonLook::dimmed);
  stopTweens("Main Camera");
  moveTo("crusher",
         {.x = 0, .y = -4.37f, .islocal = true, .time = 4, .easetype = Ease::linear, .oncomplete = "rePos"});
  quietDigging();
  stop("cranesound");
  randomBurst();
  playRandom("voice");
}

void s5::rePos() {
  hide("rod2");
  rotateTo("crusher",
           {.z = 0, .islocal = true, .time = 1, .easetype = Ease::linear, .oncomplete = "moveOut"});
}

void s5::moveOut() {
  // The camera arrives after 3 seconds and calls diggerOut; the rod, delayed by 0.5, arrives at
  // 3.5, when the digger is already driving.
  moveTo("extension rod", {.y = 4.69f, .islocal = true, .time = 3, .delay = 0.5f, .easetype = Ease::linear});
  moveTo("Main Camera",
         {.y = 3.18f, .islocal = true, .time = 3, .easetype = Ease::linear, .oncomplete = "diggerOut"});
}

void s5::diggerOut() {
  find("crusher").get<Animator>().setEnabled(false);
  quietDigging();
  moveTo("digger", {.x = 14, .y = 2.32f, .time = 3, .easetype = Ease::linear, .oncomplete = "machineStops"});
  kTyres.spin(world(), {.z = -1080, .time = 2});
  play("cranesound");
}

void s5::machineStops() {
  stop("cranesound");
  randomBurst();
  playRandom("voice");
  kTyres.stop(world());
  moveTo("controller", {.x = 6.4f,
                        .y = -12,
                        .islocal = true,
                        .time = 1,
                        .easetype = Ease::easeInOutBack,
                        .oncomplete = "shwPopUp"});
}

// ---- the control panel and the new pump -----------------------------------------------------

void s5::shwPopUp() {
  moveTo("pop up", {.x = 4.78f,
                    .y = 3.02f,
                    .islocal = true,
                    .time = 1,
                    .easetype = Ease::easeOutBounce,
                    .oncomplete = "Btns"});
}

void s5::Btns() {
  setTap("btn1", true);
  find("btn1").add<ButtonEffect>();
  // This pulse has no end of its own; tapBtn stops it.
  scaleTo(
      "btn1",
      {.x = 1.02f, .y = 1.02f, .time = 0.5f, .easetype = Ease::easeOutSine, .looptype = LoopType::pingPong});
}

// Taps must come in order. With btnNumber at 3, a tap on 5 is dropped, while a tap on 3 raises it
// to 4 and opens btn4. Tap 10 raises it to 11, past the panel's size, and the panel leaves.
void s5::tapBtn(int num) {
  if (num != btnNumber) return;  // only the glowing button answers, however the call comes
  btnNumber += 1;
  SceneObject& tapped = find(numbered("btn", num));
  tapped.remove<ButtonEffect>();
  tapped.setLocalScale({1, 1, 1});
  // On btn1 the pulse from Btns is still running and would overwrite the scale just set. The
  // namespace prefix picks the free function that takes an object; the plain call is used with
  // names.
  derrick::stopTweens(tapped);
  // The effect's rocking leaves the button tilted wherever it was; it goes back to rest upright.
  tapped.setLocalEulerAngles({0, 0, 0});
  setTap(numbered("btn", num), false);
  if (btnNumber <= kPanelButtons) {
    const std::string offered = numbered("btn", btnNumber);
    setTap(offered, true);
    find(offered).add<ButtonEffect>();
    show(offered);
    return;
  }
  show("machine2");
  log("finishd");
  moveTo("pop up", {.x = 16,
                    .y = 3.02f,
                    .islocal = true,
                    .time = 1,
                    .easetype = Ease::easeInOutElastic,
                    .oncomplete = "shwPump"});
}

void s5::shwPump() {
  randomBurst();
  playRandom("voice");
  growIn(*this, "machine1", 1, "shwBtn");
}

void s5::shwBtn() { onButton.offer(world()); }

void s5::onBtn() {
  // A refused tap must end here: an extra CamZoomOut would take camChecking to 2 and end the level
  // before the tanker had come.
  if (!onButton.take(world())) return;
  playEffect("steam1");
  randomBurst();
  playRandom("voice");
  startRoutine(*this, CamZoomOut());
}

// ---- the zooms and the tanker ---------------------------------------------------------------

Routine s5::CamZoomOut() {
  // The zoom's progress lives in a field outside the routine, which is why camZoomsOut can reset
  // it from there.
  co_await zoomOut(world(), camZoomOut, {.firstWait = 0.01f, .to = {0, 0}, .from = 3.2f, .until = 6.3f});
  // The count tells the two uses apart: at 1 the camera goes back in for the tanker, at 2 the
  // level ends.
  camChecking += 1;
  playEffect("finalsteam");
  if (camChecking > 1) {
    levelEnd();
    co_return;
  }
  log("zoomed out");
  startRoutine(*this, CamZoomIn());
}

Routine s5::CamZoomIn() {
  co_await zoomIn(world(), camZoomIn, {.firstWait = 0.1f, .to = {-4.8f, 3.18f}, .from = 6.3f, .until = 3.2f});
  log("zoomed in");
  shwTanker();
  // Ends this routine and the zoom-out that started it; timed calls stay pending.
  stopAllRoutines(*this);
  // Fixes the resting position exactly, wherever the last zoom step left the camera.
  find("Main Camera").setLocalPosition({-4.81f, 3.18f, -10});
}

void s5::shwTanker() {
  // Negative spin goes with driving towards larger x; stopFilling reverses the sign for the way
  // out to -13.
  kTires.drive(
      *this, "tanker",
      {.x = -5.37f, .y = 2.12f, .time = 3, .oncomplete = "showValve", .spin = {.z = -1080, .time = 1.8f}});
}

void s5::showValve() {
  kTires.stop(world());
  valve.offer(world());
}

// pourOil is the completion of the valve's turn, so the oil waits for that one second.
void s5::tapValve() { (void)valve.take(*this, {.z = 1080, .time = 1, .oncomplete = "pourOil"}); }

void s5::pourOil() { pourFor(*this, 5, "stopFilling"); }

void s5::stopFilling() {
  randomBurst();
  playRandom("voice");
  stopPouring(world());
  kTires.drive(
      *this, "tanker",
      {.x = -13, .y = 2.12f, .time = 3, .oncomplete = "camZoomsOut", .spin = {.z = 1080, .time = 1.8f}});
}

void s5::camZoomsOut() {
  startRoutine(*this, CamZoomOut());
  camZoomOut = 0;  // the routine is in its first wait: its zoom starts again from 3.2
}

// ---- the end --------------------------------------------------------------------------------

void s5::levelEnd() {
  growNext(*this, 1);
  log("scene out");
  showRateUs();
}

void s5::showRateUs() { (void)ratingRule(world(), field(rateUsBox), field(nextButton)); }

void s5::next() { loadScene(SceneIndex::traffic); }

// ---- helpers --------------------------------------------------------------------------------

void s5::quietDigging() {
  // Releases and finished digs both come through here, possibly with no earth flying, so the
  // emitter is tested before it is stopped.
  if (auto& earth = find("drills2").get<ParticleEmitter>(); earth.isPlaying()) earth.stop();
  SoundController::Inst(world()).SoundStop("drilling1");
}

// The drawn number completes one of the names hit1 to hit3 that needs lists.
void s5::randomBurst() { playEffect(numbered("hit", world().system<Random>().range(1, 4))); }

DERRICK_COMPONENT(s5)

}  // namespace derrick
