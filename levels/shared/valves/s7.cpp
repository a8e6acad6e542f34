/*
 * Takes the player through three valves, with valveBtn and fillTank shared by all of them and the
 * valve's number choosing the effect. Valve 1 fills the tank in a routine whose end pans the
 * camera to valve 2; valve 2 starts steam and light and offers valve 3 after a delay; valve 3 ends
 * the level. The oil level has no variable of its own: it is read back from the sprite's tile
 * size.
 */
#include "levels/shared/valves/s7.h"

#include <cmath>

#include "frame/grow_in.h"
#include "frame/pour.h"
#include "platform/core/registry.h"
#include "platform/render/animator.h"
#include "platform/ui/sprite.h"

namespace derrick {

namespace {
// The sprite toolkit's pixels to scene units: 100 to a unit, at the sprite's scale.
constexpr float kPixel = 0.01f;
}  // namespace

// Rounded, not cut off: a height of 5 is stored as 0.05, and a quotient just below 5 would
// otherwise come back as 4.
int s7::oilHeight() { return static_cast<int>(std::lround(sprite("crude_oil").tileSize.y / kPixel)); }

void s7::setOilSize(int width, int height) {
  sprite("crude_oil").tileSize = {static_cast<float>(width) * kPixel, static_cast<float>(height) * kPixel};
}

void s7::begin() {
  for (int n = 1; n <= 3; ++n) valve(n).withhold(world());
  moveTo("tanker", {.x = -5.19f,
                    .y = 0,
                    .islocal = true,
                    .time = 3,
                    .easetype = Ease::linear,
                    .oncomplete = "stopTanker"});
  kTires.spin(world(), {.z = -1080, .time = 3});
  // The tank starts empty, and tankFilling counts up from this height.
  setOilSize(kOilWidth, 0);
  play("cranesound");
}

void s7::stopTanker() {
  stop("cranesound");
  kTires.stop(world());
  moveTo(
      "Main Camera",
      {.x = -0.26f, .y = 0, .islocal = true, .time = 2, .easetype = Ease::linear, .oncomplete = "shwBtns"});
}

void s7::shwBtns() { valve(1).offer(world()); }

// A number that no valve has is a fault of the scene's button; it turns nothing.
void s7::valveBtn(int num) {
  if (num < 1 || num > 3) return;
  (void)valve(num).take(*this, {.z = -1080, .time = 1.8f, .oncomplete = "fillTank", .oncompleteparams = num});
}

// Called by the end of the valve's spin, with the number that valveBtn passed along as
// oncompleteparams.
void s7::fillTank(int num) {
  play("water");
  if (num == 1) {
    startRoutine(*this, tankFilling());
    playEffect("oil");
  } else if (num == 2) {
    playEffect("oil2");
    find("light").get<Animator>().setEnabled(true);
    // Valve 3 follows 4 s later through lastValve, which also stops the "oil2" effect started
    // here.
    invoke("lastValve", 4);
    playEffect("hit2");
    play("hit2");
    play("steam");
    playRandom("voice");
    // Tilted to 12 first, so the ping-pong tween to 0 has a swing to repeat: 0.2 s each way
    // between 12 and 0.
    find("smoke cap").rotateZ(12);
    rotateTo("smoke cap", {.z = 0, .time = 0.2f, .easetype = Ease::linear, .looptype = LoopType::pingPong});
    playEffect("Steam");
  } else if (num == 3) {
    // Called directly, so levelEnd needs no entry in methods().
    levelEnd();
  }
}

Routine s7::tankFilling() {
  co_await wait(0.1f);
  // Steps of 5 from 0 pass 540 and end at 545, the first height not below 544. That is 109 steps
  // of 0.05 s, about 5.5 s in all.
  while (oilHeight() < 544) {
    setOilSize(kOilWidth, oilHeight() + 5);
    co_await wait(0.05f);
  }
  log("end");
  stopPouring(world());
  playEffect("hit1");
  play("hit1");
  playRandom("voice");
  // Valve 2 is offered only when this pan ends, through shwValve2.
  moveTo(
      "Main Camera",
      {.x = 4.8f, .y = 0, .islocal = true, .time = 2, .easetype = Ease::linear, .oncomplete = "shwValve2"});
}

void s7::shwValve2() { valve(2).offer(world()); }

void s7::lastValve() {
  valve(3).offer(world());
  stopEffect("oil2");
}

void s7::levelEnd() {
  log("scene end");
  hostShell("ShowWin");
  stop("water");
  growNext(*this, 0.8f);
}

Routine s7::lightOn() {
  co_await wait(0.1f);
  hide("light");
  co_await wait(0.3f);
  show("light");
  co_await wait(0.1f);
  startRoutine(*this, &s7::lightOn);
}

void s7::next() { loadScene(SceneIndex::tanker); }

const MethodTable& s7::methods() const {
  // Tweens and invoke reach the steps by these names, so a step started that way must be listed
  // here.
  static const MethodTable t{method<&s7::stopTanker>("stopTanker"),
                             method<&s7::shwBtns>("shwBtns"),
                             method<&s7::valveBtn>("valveBtn"),
                             method<&s7::fillTank>("fillTank"),
                             method<&s7::shwValve2>("shwValve2"),
                             method<&s7::lastValve>("lastValve"),
                             method<&s7::next>("next")};
  return t;
}

std::vector<std::string_view> s7::needs() {
  return {"s7",        "tanker", "tire1",      "tire2",    "tire3",    "Main Camera", "valve1",
          "valve2",    "valve3", "pointer1",   "pointer2", "pointer3", "crude_oil",   "light",
          "smoke cap", "next",   "cranesound", "water",    "steam",    "voice1",      "voice2",
          "voice3",    "voice4", "voice5",     "voice6",   "voice7",   "voice8",      "oil",
          "oil2",      "Steam",  "hit1",       "hit2",     "endtask"};
}

DERRICK_COMPONENT(s7)

}  // namespace derrick
