#include "levels/sea/repair/s13_col.h"

#include <string>

#include "frame/game_manager.h"
#include "frame/sounds.h"
#include "levels/sea/repair/s13.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/sprite.h"

namespace derrick {

namespace {

void hideMarker(World& w, int n) { w.find("pointer" + std::to_string(n)).get<Sprite>().color = white(0); }

}  // namespace

void s13_col::triggerEnter(SceneObject& other) {
  wrenchArrives(other);
  screwArrives(other);
}

void s13_col::wrenchArrives(SceneObject& other) {
  if (other.name() != "wrench") return;
  const bool loosening = GameManager::Instance().wrenchCheck;
  const int n = loosening ? s13::screwCheck : s13::screwTight;
  if (object().name() != (loosening ? "part" : "col") + std::to_string(n)) return;
  World& w = world();
  // A contact while it rocks on its target is not a new one: it is offered again only from home.
  if (!s13::kWrench.offered(w)) return;
  w.log(loosening ? "pipe fixed*******" : "screw tight*******");
  s13::kWrench.snap(w, n);
  AudioSource& turning = w.find("wrenchsound").get<AudioSource>();
  if (!turning.isPlaying()) turning.play();
  hideMarker(w, n);
  s13& level = w.find("s13").get<s13>();
  if (loosening) level.wrenchRotate();
  else level.screwsFixing();
}

void s13_col::screwArrives(SceneObject& other) {
  const int n = s13::screwCount;
  if (other.name() != "part_" + std::to_string(n) || object().name() != "col" + std::to_string(n)) return;
  World& w = world();
  w.log("screw fixed*******");
  snapHeld(other, s13::kSnapAt[n - 1], s13::kScrewOrder);
  playRandom(w, "random");
  hideMarker(w, n);
  w.find("s13").get<s13>().nextPartIn();
}

DERRICK_COMPONENT(s13_col)

}  // namespace derrick
