/*
 * Routes each phase of a drag by what the handle sits on, testing for the wrench first, then a
 * part, then a screw. Wrench and screw only get their marker handled here, whereas a part is
 * placed by the drag itself, which then tells s13 to bring in the next one.
 */
#include "levels/sea/repair/s13_drag.h"

#include "frame/game_manager.h"
#include "levels/sea/repair/s13.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/sprite.h"

namespace derrick {

// The number comes from s13's shared counters: with wrenchCheck set and screwCheck at 2 the marker
// is "pointer2".
std::string s13_drag::wrenchMarker() {
  return "pointer" + std::to_string(GameManager::Instance().wrenchCheck ? s13::screwCheck : s13::screwTight);
}
std::string s13_drag::screwMarker() { return "pointer" + std::to_string(s13::screwCount); }

void s13_drag::downWork() {
  if (isWrench()) commonDown(wrenchMarker());
  else if (isPart()) liftPart();
  else if (isScrew()) commonDown(screwMarker());
}

void s13_drag::dragWork() {
  if (isPart() && nearOutline(kMargin)) placePart();
}

void s13_drag::placePart() {
  hideMarker("pointer");
  SceneObject& outline = placeOnOutline("parts");  // this handle is removed, readable until the frame ends
  scaleTo(outline, {.x = 1, .y = 1, .time = 0.7f, .easetype = Ease::easeOutSine});
  s13::newParts += 1;
  playRandom("random");
  playRandom("voice");
  playEffect("hit2");
  find("s13").get<s13>().nextPartIn();
}

void s13_drag::releaseWork() {
  if (isWrench()) commonRelease(wrenchMarker());
  else if (isPart()) returnPart();
  else if (isScrew()) commonRelease(screwMarker());
}

DERRICK_COMPONENT(s13_drag)

}  // namespace derrick
