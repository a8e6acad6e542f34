/*
 * Plays the scene as a chain of tweens: begin() drives "cars" to x 14.66 and names shwBtns as its
 * completion, the slide of "replay" names Btns, and the second drive names stopCars. These names
 * are text matched against methods(), so a renamed entry must change in its tween too. The tyres
 * turn apart from the move of "cars", so both drives pair a spin with a stop. home() and replay()
 * stand outside the chain and load another scene.
 */
#include "menus/final/s15_final.h"

#include "frame/wheels.h"

namespace derrick {

namespace {
constexpr Wheels kTyres{"tyre", 8};
constexpr WheelSpin kDriving{.z = -1080.0f, .islocal = true, .speed = 200.0f};
}  // namespace

const MethodTable& s15_final::methods() const {
  static const MethodTable t{
      method<&s15_final::shwBtns>("shwBtns"),   method<&s15_final::Btns>("Btns"),
      method<&s15_final::stopCars>("stopCars"), method<&s15_final::home>("home"),
      method<&s15_final::replay>("replay"),
  };
  return t;
}

void s15_final::begin() {
  moveTo("cars", {.x = 14.66f,
                  .y = 0.0f,
                  .islocal = true,
                  .speed = 2.0f,
                  .easetype = Ease::linear,
                  .oncomplete = "shwBtns"});
  kTyres.spin(world(), kDriving);
  driftCloud("cloud1", -58.4f, 2.5f, 1.0f, 0.1f);
  driftCloud("cloud2", -55.2f, 2.5f, 1.1f, 3.0f);
  driftCloud("cloud3", -62.0f, 2.5f, 1.2f, 4.0f);
}

void s15_final::shwBtns() {
  kTyres.stop(world());
  moveTo("home", {.x = 8.66f,
                  .y = 1.27f,
                  .islocal = true,
                  .time = 0.7f,
                  .delay = 0.1f,
                  .easetype = Ease::easeInOutBack});
  // The later of the two slides carries the completion: "home" ends at 0.1 + 0.7 = 0.8 s, "replay"
  // at 0.4 + 0.7 = 1.1 s, so the convoy waits until both are in place.
  moveTo("replay", {.x = 8.66f,
                    .y = 0.21f,
                    .islocal = true,
                    .time = 0.7f,
                    .delay = 0.4f,
                    .easetype = Ease::easeInOutBack,
                    .oncomplete = "Btns"});
  playEffect("endtask");
  play("endtask");
}

void s15_final::Btns() {
  moveTo("cars", {.x = 24.62f,
                  .y = 0.0f,
                  .islocal = true,
                  .speed = 2.0f,
                  .easetype = Ease::linear,
                  .oncomplete = "stopCars"});
  kTyres.spin(world(), kDriving);
}

void s15_final::stopCars() { kTyres.stop(world()); }

void s15_final::home() { loadScene(SceneIndex::mainMenu); }
void s15_final::replay() { loadScene(SceneIndex::select); }

DERRICK_COMPONENT(s15_final)

}  // namespace derrick
