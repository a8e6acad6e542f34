/*
 * Handles both the offered part and the wrench: a part is tested against its outline on each drag
 * step and placed from here, while the wrench is merely lifted and returned.
 */
#include "levels/land/parts/s3_drag.h"

#include <string>

#include "frame/effects/button_effect.h"
#include "frame/game_manager.h"
#include "levels/land/parts/s3.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace derrick {

bool s3_drag::isPart() const {
  return object().name() == "part" + std::to_string(GameManager::Instance().partCount);
}
bool s3_drag::isWrench() const { return object().name() == "wrench"; }

void s3_drag::downWork() {
  if (isPart()) liftPart();
  else if (isWrench()) commonDown("");
}

void s3_drag::dragWork() {
  if (!isPart() || !nearOutline(kMargin)) return;
  SceneObject& outline = find(outlineName());
  outline.remove<ButtonEffect>();
  // Effect and tweens are stopped before the angle is zeroed, as a tween still running could turn
  // the outline again.
  stopTweens(outline);
  outline.setLocalEulerAngles({0, 0, 0});
  placeOnOutline("parts");  // this handle is removed, readable until the frame ends
  playRandom("random");
  playRandom("voice");
  find("s3").get<s3>().shwPart();
}

void s3_drag::releaseWork() {
  if (isPart()) returnPart();
  else if (isWrench()) commonRelease("");
}

DERRICK_COMPONENT(s3_drag)

}  // namespace derrick
