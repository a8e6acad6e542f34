#include "levels/sea/survey/s11.h"

#include "frame/camera_zoom.h"
#include "frame/class_values.h"
#include "frame/grow_in.h"
#include "frame/signal_display.h"

namespace derrick {

float s11::nailPosX = 0;
const ClassValues s11Values{s11::nailPosX};

std::vector<std::string_view> s11::needs() {
  return {"s11",   "Main Camera", "ship",    "shipsound", "on",     "pointer", "hit2",  "1",
          "2",     "3",           "4",       "5",         "signal", "wave1",   "wave2", "wave3",
          "wave4", "wave5",       "endtask", "next",      "cloud1", "cloud2",  "cloud3"};
}

const MethodTable& s11::methods() const {
  static const MethodTable t{method<&s11::shwBtn>("shwBtn"), method<&s11::onBtn>("onBtn"),
                             method<&s11::next>("next")};
  return t;
}

void s11::begin() {
  onSwitch.withhold(world());
  moveTo(
      "ship",
      {.x = -4.9f, .y = 2.6f, .islocal = true, .speed = 2, .easetype = Ease::linear, .oncomplete = "shwBtn"});
  driftCloud("cloud1", -58.4f, 1.8f, 1, 0.1f);
  driftCloud("cloud2", -55.2f, 1.8f, 1, 3);
  driftCloud("cloud3", -62, 1.8f, 1, 4);
}

// The ship is in place: the engine stops and the switch is offered.
void s11::shwBtn() {
  stop("shipsound");
  onSwitch.offer(world());
}

// The switch takes one tap, and only once it is offered; the sweeps start at once.
void s11::onBtn() {
  if (!onSwitch.take(world())) return;
  playEffect("hit2");
  play("hit2");
  nailPosX = 0;
  startRoutine(*this, showFreq());
}

// Three sweeps, counted as each ends, with the signal hopping twice between them; then the finale.
Routine s11::showFreq() {
  co_await signalSweeps(world(), {.count = checkFreq,
                                  .limit = 3,
                                  .countFirst = true,
                                  .offset = nailPosX,
                                  .base = -8.48f,
                                  .step = 2.23f,
                                  .y = 1.5f});
  log("check finish");
  startRoutine(*this, lightBars(world()));
  startRoutine(*this, runWaves(world()));
  field(signal1).setActive(false);
  field(signal2).setActive(true);
  startRoutine(*this, CamZoomOut());
}

Routine s11::CamZoomOut() {
  co_await zoomOut(world(), camZoomOut, {.to = {0, 0}, .until = 6.2f});
  log("scene end");
  hostShell("ShowWin");
  growNext(*this, 0.8f);
}

void s11::next() { loadScene(SceneIndex::drillship); }

DERRICK_COMPONENT(s11)

}  // namespace derrick
