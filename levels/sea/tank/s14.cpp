/*
 * Runs the level as a chain of steps that start one another by name. The tap on the valve spins
 * it, the end of the spin calls fillTank, and the pouring leads on to shwnext. Those names are
 * looked up through methods(), so a renamed step must change in both places.
 */
#include "levels/sea/tank/s14.h"

#include "frame/game_manager.h"
#include "frame/grow_in.h"
#include "frame/pour.h"
#include "platform/core/registry.h"

namespace derrick {

void s14::begin() {
  valve.offer(world());
  driftCloud("cloud1", -58.4f, 1.8f, 1, 0.1f);
  driftCloud("cloud2", -55.2f, 1.8f, 1.1f, 3);
  driftCloud("cloud3", -62, 1.8f, 1.2f, 4);
}

void s14::valveBtn() {
  // A refused tap leaves here, before the burst and its sound.
  if (!valve.take(*this, {.z = -1080, .time = 1.8f, .oncomplete = "fillTank"})) return;
  playEffect("hit2");
  play("hit2");
}

void s14::fillTank() { pourFor(*this, 3, "shwnext"); }

void s14::shwnext() {
  stopPouring(world());
  growNext(*this, 0.5f);
}

// The tanker drive shows the sea route's road from here on.
void s14::next() {
  // Set before the load, because s6::begin reads it to pick the road picture.
  GameManager::Instance().wrenchCheck = true;
  loadScene(SceneIndex::traffic);
}

const MethodTable& s14::methods() const {
  static const MethodTable t{method<&s14::valveBtn>("valveBtn"), method<&s14::fillTank>("fillTank"),
                             method<&s14::shwnext>("shwnext"), method<&s14::next>("next")};
  return t;
}

std::vector<std::string_view> s14::needs() {
  return {"s14", "pointer", "valve", "hit2", "water", "oil", "endtask", "next", "cloud1", "cloud2", "cloud3"};
}

DERRICK_COMPONENT(s14)

}  // namespace derrick
