/*
 * Fills the tanker in a fixed order: drive in, stop, wait for the tap, pour, celebrate. Only the
 * tap comes from the player; the other steps are started by the end of a move, a spin or the
 * pouring, through names that methods() has to list.
 */
#include "levels/shared/tanker/s8.h"

#include "frame/grow_in.h"
#include "frame/pour.h"
#include "platform/core/registry.h"

namespace derrick {

void s8::begin() {
  // Held back until stopTanker, so that the valve cannot be opened while the tanker is still
  // moving.
  valve.withhold(world());
  moveTo("tanker", {.x = 0.23f,
                    .y = -0.51f,
                    .islocal = true,
                    .time = 3,
                    .easetype = Ease::linear,
                    .oncomplete = "stopTanker"});
  // The tanker comes from the right: two counter-clockwise turns every 3 s roll it left.
  kTires.spin(world(), {.z = 1080, .time = 3});
  play("cranesound");
}

void s8::stopTanker() {
  stop("cranesound");
  kTires.stop(world());
  valve.offer(world());
}

// Nothing else depends on the tap being accepted, so the result is dropped; the end of the spin
// calls fillTank.
void s8::tapValve() { (void)valve.take(*this, {.z = -1080, .time = 1.8f, .oncomplete = "fillTank"}); }

void s8::fillTank() { pourFor(*this, 4, "shwnext"); }

void s8::shwnext() {
  // The flow ends before the burst and the cheer begin.
  stopPouring(world());
  playEffect("hit2");
  play("hit2");
  playRandom("voice");
  growNext(*this, 0.8f);
}

void s8::next() { loadScene(SceneIndex::delivery); }

const MethodTable& s8::methods() const {
  static const MethodTable t{method<&s8::stopTanker>("stopTanker"), method<&s8::tapValve>("tapValve"),
                             method<&s8::fillTank>("fillTank"), method<&s8::shwnext>("shwnext"),
                             method<&s8::next>("next")};
  return t;
}

std::vector<std::string_view> s8::needs() {
  return {"s8",      "tanker", "tire1",  "tire2",  "tire3",  "tire4",  "cranesound", "valve",
          "pointer", "water",  "oil",    "hit2",   "voice1", "voice2", "voice3",     "voice4",
          "voice5",  "voice6", "voice7", "voice8", "next",   "endtask"};
}

DERRICK_COMPONENT(s8)

}  // namespace derrick
