/*
 * Drives the voyage from one long camera move: its end calls stopShip, the panel's slide calls
 * shwnext, and btnEffect is passed on to offerNext. A crash takes the other way out, through
 * stopAll and the replay.
 */
#include "levels/sea/voyage/s10.h"

#include "frame/effects/left_arrow_effect.h"

namespace derrick {

void s10::begin() {
  // Given as a speed, so the distance sets the length of the voyage: from x = 0 it would take 47
  // s.
  moveTo("Main Camera",
         {.x = -47, .y = 0, .islocal = true, .speed = 1, .easetype = Ease::linear, .oncomplete = "stopShip"});
  driftCloud("cloud1", -58.4f, 1.8f, 1, 0.1f);
  driftCloud("cloud2", -55.2f, 1.8f, 1, 3);
  driftCloud("cloud3", -62, 1.8f, 1, 4);
}

void s10::stopShip() {
  // Off before the panel starts to slide, so no lane change begins during the slide.
  laneButtons(false);
  moveTo("controller", {.x = -0.4f,
                        .y = -5.92f,
                        .islocal = true,
                        .time = 1,
                        .easetype = Ease::easeInOutElastic,
                        .oncomplete = "shwnext"});
}

void s10::shwnext() {
  stop("shipsound");
  offerNext("btnEffect");
}

void s10::btnEffect() { find("next").get<LeftArrowEffect>().setEnabled(true); }

void s10::stopAll() { offerReplay(); }

void s10::tapReplay() { replay(); }

void s10::next() { loadScene(SceneIndex::survey); }

const MethodTable& s10::methods() const {
  // Starts from LaneDrive's table, so the inherited entries stay callable by name beside this
  // level's own.
  static const MethodTable t{LaneDrive::methods(),
                             {method<&s10::stopShip>("stopShip"), method<&s10::shwnext>("shwnext"),
                              method<&s10::btnEffect>("btnEffect"), method<&s10::stopAll>("stopAll"),
                              method<&s10::tapReplay>("tapReplay"), method<&s10::next>("next")}};
  return t;
}

std::vector<std::string_view> s10::needs() {
  return {"s10",       "Main Camera", "ship",      "controller", "UpBtn",  "DownBtn", "next",  "replay",
          "shipsound", "retro",       "levelfail", "endtask",    "cloud1", "cloud2",  "cloud3"};
}

DERRICK_COMPONENT(s10)

}  // namespace derrick
