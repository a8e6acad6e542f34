#include "levels/shared/tanker/s8.h"

#include <string>

#include "platform/core/registry.h"

namespace derrick {

namespace {
constexpr std::string_view kTires[] = {"tire1", "tire2", "tire3", "tire4"};
}  // namespace

void s8::begin() {
  setTap("valve", false);
  moveTo("tanker",
         {.x = 0.23f, .y = -0.51f, .islocal = true, .time = 3, .easetype = Ease::linear, .oncomplete = "stopTanker"});
  for (std::string_view tire : kTires)
    rotateTo(tire, {.z = 1080, .time = 3, .easetype = Ease::linear, .looptype = LoopType::loop});
  play("cranesound");
}

void s8::stopTanker() {
  stop("cranesound");
  for (std::string_view tire : kTires) stopTweens(tire);
  show("pointer");
  setTap("valve", true);
}

void s8::tapValve() {
  hide("pointer");
  setTap("valve", false);
  rotateTo("valve", {.z = -1080, .time = 1.8f, .easetype = Ease::linear, .oncomplete = "fillTank"});
}

void s8::fillTank() {
  play("water");
  playEffect("oil");
  invoke("shwnext", 4);
}

void s8::shwnext() {
  stop("water");
  playEffect("hit2");
  play("hit2");
  playRandom("voice");
  stopEffect("oil");
  scaleTo("next", {.x = 0.8f, .y = 0.8f, .time = 0.7f, .easetype = Ease::easeOutElastic});
  playEffect("endtask");
  play("endtask");
}

void s8::next() { loadScene(10); }

const MethodTable& s8::methods() const {
  static const MethodTable t{method<&s8::stopTanker>("stopTanker"), method<&s8::tapValve>("tapValve"),
                             method<&s8::fillTank>("fillTank"), method<&s8::shwnext>("shwnext"),
                             method<&s8::next>("next")};
  return t;
}

std::vector<std::string_view> s8::needs() {
  return {"s8",     "tanker", "tire1",  "tire2",  "tire3",  "tire4",  "cranesound", "valve",
          "pointer", "water", "oil",    "hit2",   "voice1", "voice2", "voice3",     "voice4",
          "voice5", "voice6", "voice7", "voice8", "endtask", "next"};
}

DERRICK_COMPONENT(s8)

}  // namespace derrick
