/*
 * Plays the pump scene as a chain of named callbacks: arrival offers the valve, a tap leads to
 * pouring, and the end of pouring sends the tanker off and back in. Both rounds go through the
 * same methods, and btnTap tells them apart. The pump's wheels turn every frame, independent of
 * that chain.
 */
#include "levels/land/pump/s4.h"

#include "frame/grow_in.h"
#include "frame/pour.h"
#include "platform/core/registry.h"

namespace derrick {

void s4::begin() {
  wheel1_speed = wheel2_speed = wheel3_speed = 5;
  valve.withhold(world());
  btnTap = 0;
  kPump.rockBeam(world());
  digRod();
  driveIn();
  driftCloud("cloud1", -11.8f, 4, 1, 0.1f);
  driftCloud("cloud2", -16.5f, 4, 1, 3);
  driftCloud("cloud3", -13.8f, 4, 1, 4);
}

void s4::everyFrame() { kPump.turnWheels(world(), {wheel1_speed, wheel2_speed, wheel3_speed}); }

void s4::digRod() { kPump.digRod(*this); }

void s4::backPos() { kPump.backPos(*this); }

// To the pump, tyres rolling it forwards.
void s4::driveIn() {
  kTires.drive(
      *this, "tanker",
      {.x = -5.37f, .y = 2.12f, .time = 3, .oncomplete = "showValve", .spin = {.z = -1080, .time = 1.8f}});
}

void s4::showValve() {
  kTires.stop(world());
  valve.offer(world());
}

void s4::tapValve() {
  // A tap the valve does not accept returns before the count, so btnTap counts accepted taps only.
  if (!valve.take(*this, {.z = 1080, .time = 1, .oncomplete = "pourOil"})) return;
  btnTap += 1;
  // The timer starts with the tap, while pouring waits for the 1 s spin, so oil flows for about 4
  // s. The second tap sets no timer, as nothing is poured then.
  if (btnTap == 1) invoke("stopFilling", 5);
}

void s4::pourOil() {
  if (btnTap == 1) {
    playEffect("hit2");
    startPouring(world());
  } else if (btnTap == 2) {
    // In the second round the spin leads to the message, whose growth then brings in the "next"
    // button.
    playEffect("hit2");
    scaleTo("txt", {.x = 1,
                    .y = 1,
                    .islocal = true,
                    .time = 1,
                    .easetype = Ease::easeInOutElastic,
                    .oncomplete = "shwNext"});
  }
}

void s4::stopFilling() {
  stopPouring(world());
  playEffect("hit3");
  playRandom("voice");
  // The tyres make three full turns, 1080 degrees, in the opposite direction to driveIn.
  kTires.drive(
      *this, "tanker",
      {.x = -13, .y = 2.12f, .time = 3, .oncomplete = "tankerRenter", .spin = {.z = 1080, .time = 1.8f}});
}

// Reuses the first arrival, so showValve offers the valve again; btnTap is still 1, which makes
// the coming tap the second.
void s4::tankerRenter() { driveIn(); }

void s4::shwNext() { growIn(*this, kNextButton, 0.8f); }

void s4::next() { loadScene(SceneIndex::well); }

const MethodTable& s4::methods() const {
  static const MethodTable t{method<&s4::digRod>("digRod"),
                             method<&s4::backPos>("backPos"),
                             method<&s4::showValve>("showValve"),
                             method<&s4::tapValve>("tapValve"),
                             method<&s4::pourOil>("pourOil"),
                             method<&s4::stopFilling>("stopFilling"),
                             method<&s4::tankerRenter>("tankerRenter"),
                             method<&s4::shwNext>("shwNext"),
                             method<&s4::next>("next")};
  return t;
}

std::vector<std::string_view> s4::needs() {
  return {"s4",     "valve",  "pointer1", "2",      "3",      "4",     "pipe 1", "small wheel", "6",
          "7",      "wheel",  "tanker",   "tire1",  "tire2",  "tire3", "tire4",  "tire5",       "cloud1",
          "cloud2", "cloud3", "oil",      "water",  "hit2",   "hit3",  "voice1", "voice2",      "voice3",
          "voice4", "voice5", "voice6",   "voice7", "voice8", "txt",   "next"};
}

DERRICK_COMPONENT(s4)

}  // namespace derrick
