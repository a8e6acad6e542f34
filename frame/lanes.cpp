#include "frame/lanes.h"

#include "frame/grow_in.h"
#include "platform/tween/tween.h"

namespace derrick {

void setLaneButtons(World& world, bool on) {
  setTap(world, kDownButton, on);
  setTap(world, kUpButton, on);
}

void crash(World& world, SceneObject& vehicle, SceneObject& obstacle) {
  world.log("end*******");
  obstacle.destroy();
  stopTweens(vehicle);
  stopTweens(world.find("Main Camera"));
  setLaneButtons(world, false);
}

void LaneDrive::UpBtn() {
  find(lanes_.vehicle).setLocalPosition(lanes_.upper);
  laneChanged(true);
}

void LaneDrive::DownBtn() {
  find(lanes_.vehicle).setLocalPosition(lanes_.lower);
  laneChanged(false);
}

const MethodTable& LaneDrive::methods() const {
  static const MethodTable t{method<&LaneDrive::UpBtn>("UpBtn"), method<&LaneDrive::DownBtn>("DownBtn")};
  return t;
}

void LaneDrive::offerReplay() {
  scaleTo("replay", {.x = 1, .y = 1, .time = 0.7f, .easetype = Ease::easeOutElastic});
}

void LaneDrive::offerNext(std::string oncomplete) { growNext(*this, 0.8f, std::move(oncomplete)); }

}  // namespace derrick
