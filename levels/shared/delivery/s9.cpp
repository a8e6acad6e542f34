/*
 * Plays the delivery as one chain in which the end of each move names the next step, broken twice
 * to wait for a tap, first on the lid and then on the valve. The tanker changes parent on the way,
 * to the camera for the ride and back to "s9" for the rest. Tyres and engine sound are switched by
 * hand at each stop and start, so a new step between two moves has to keep them in line with the
 * tanker.
 */
#include "levels/shared/delivery/s9.h"

#include "frame/grow_in.h"
#include "platform/core/registry.h"

namespace derrick {

void s9::begin() {
  // Both targets are held back until their step: Btn offers the lid, truckInside the valve.
  lid.withhold(world());
  valve.withhold(world());
  driftCloud("cloud1", -15.4f, 2.8f, 1, 0.1f);
  driftCloud("cloud2", -12.2f, 2.8f, 1, 3);
  driftCloud("cloud3", -19, 2.6f, 1, 4);
  play("cranesound");
  moveTo("tanker", {.x = -5.8f,
                    .y = -1.7f,
                    .islocal = true,
                    .time = 3,
                    .easetype = Ease::linear,
                    .oncomplete = "camChild"});
  kTires.spin(world(), {.z = -1080, .time = 1.8f});
}

// The tanker rides with the camera, its tyres still turning.
void s9::camChild() {
  // As a child of the camera the tanker keeps its place in the picture while the camera moves.
  find("tanker").setParent(&find("Main Camera"));
  moveTo("Main Camera",
         {.x = 4.8f, .y = 0, .islocal = true, .time = 4, .easetype = Ease::linear, .oncomplete = "camPosM"});
}

void s9::camPosM() {
  kTires.stop(world());
  // Must come before the camera's return, which would otherwise drag the tanker back with it.
  find("tanker").setParent(&find("s9"));
  // From 4.8 to -4.8 is 9.6 units in 4 s, or 2.4 a second.
  moveTo("Main Camera",
         {.x = -4.8f, .y = 0, .islocal = true, .time = 4, .easetype = Ease::linear, .oncomplete = "Btn"});
  stop("cranesound");
}

void s9::Btn() { lid.offer(world()); }

void s9::tapLid() {
  // A refused tap starts no move, so camPos is not called a second time.
  if (!lid.take(world())) return;
  moveTo("lid", {.x = -6.07f,
                 .y = -2.69f,
                 .islocal = true,
                 .time = 1,
                 .easetype = Ease::easeOutBack,
                 .oncomplete = "camPos"});
}

void s9::camPos() {
  playEffect("hit3");
  play("hit3");
  // Local coordinates now count from "s9", the parent set in camPosM.
  moveTo("tanker", {.x = 4.13f,
                    .y = -1.7f,
                    .islocal = true,
                    .time = 2,
                    .easetype = Ease::linear,
                    .oncomplete = "shwPipe"});
  // The same -1080 as in begin, but over 4 s: 270 a second in place of 600.
  kTires.spin(world(), {.z = -1080, .time = 4});
  play("cranesound");
}

void s9::shwPipe() {
  // The valve is offered by truckInside, which growIn gets as its next step, so it waits for the
  // pipe.
  growIn(*this, "pipe", 1, "truckInside");
  kTires.stop(world());
  stop("cranesound");
}

void s9::truckInside() {
  stop("cranesound");
  valve.offer(world());
}

// The result can be dropped because the valve's spin itself carries the chain on to shwnext.
void s9::tapValve() { (void)valve.take(*this, {.z = -1080, .time = 1.8f, .oncomplete = "shwnext"}); }

// The valve is open: the tanker's oil runs through the hose into the depot's tank.
void s9::shwnext() {
  growNext(*this, 0.8f);
  playEffect("oil");
}

void s9::stopTanker() { stop("cranesound"); }

void s9::next() { loadScene(SceneIndex::final); }

const MethodTable& s9::methods() const {
  static const MethodTable t{method<&s9::camChild>("camChild"),
                             method<&s9::camPosM>("camPosM"),
                             method<&s9::Btn>("Btn"),
                             method<&s9::tapLid>("tapLid"),
                             method<&s9::camPos>("camPos"),
                             method<&s9::shwPipe>("shwPipe"),
                             method<&s9::truckInside>("truckInside"),
                             method<&s9::tapValve>("tapValve"),
                             method<&s9::shwnext>("shwnext"),
                             method<&s9::stopTanker>("stopTanker"),
                             method<&s9::next>("next")};
  return t;
}

std::vector<std::string_view> s9::needs() {
  // The tyre names must cover the five that kTires counts, "tire1" to "tire5".
  return {"s9",       "Main Camera", "tanker", "tire1",   "tire2",      "tire3", "tire4",
          "tire5",    "cloud1",      "cloud2", "cloud3",  "lid",        "valve", "pointer1",
          "pointer2", "pipe",        "hit3",   "endtask", "cranesound", "next",  "oil"};
}

DERRICK_COMPONENT(s9)

}  // namespace derrick
