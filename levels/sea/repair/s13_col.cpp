/*
 * Judges the wrench and the screws as they touch a fixing or a hole, and passes an accepted
 * contact on to the controller. The target's name has to carry the current counter's number, so
 * touching one out of turn does nothing.
 */
#include "levels/sea/repair/s13_col.h"

#include <string>

#include "frame/game_manager.h"
#include "levels/sea/repair/s13.h"

namespace derrick {

void s13_col::triggerEnter(SceneObject& other) {
  wrenchArrives(other);
  screwArrives(other);
}

void s13_col::wrenchArrives(SceneObject& other) {
  if (other.name() != "wrench") return;
  const bool loosening = GameManager::Instance().wrenchCheck;
  const int n = loosening ? s13::screwCheck : s13::screwTight;
  // With a count of 2 the wrench's target is part2 when loosening and col2 when tightening.
  if (object().name() != (loosening ? "part" : "col") + std::to_string(n)) return;
  // A contact while it rocks on its target is not a new one: it is offered again only from home.
  if (!s13::kWrench.offered(world())) return;
  world().log(loosening ? "pipe fixed*******" : "screw tight*******");
  s13::kWrench.snap(world(), n);
  if (!isPlaying("wrenchsound")) play("wrenchsound");
  hide("pointer" + std::to_string(n));
  s13& level = world().find("s13").get<s13>();
  if (loosening) level.wrenchRotate();
  else level.screwsFixing();
}

void s13_col::screwArrives(SceneObject& other) {
  const int n = s13::screwCount;
  if (other.name() != "part_" + std::to_string(n) || object().name() != "col" + std::to_string(n)) return;
  world().log("screw fixed*******");
  // Screws count from 1 and the array from 0, so screw 2 goes to {1.6, 1.14}.
  snapHeld(other, s13::kSnapAt[n - 1], s13::kScrewOrder);
  playRandom("random");
  hide("pointer" + std::to_string(n));
  world().find("s13").get<s13>().nextPartIn();
}

DERRICK_COMPONENT(s13_col)

}  // namespace derrick
