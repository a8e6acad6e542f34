/*
 * Turns contacts on the ship and in the dig spot into the scene's next step. A part is seated
 * first and only then handed to insertPipe or pipeMoves, which move it on from the seat.
 */
#include "levels/sea/drillship/s12_col.h"

#include "frame/dig.h"
#include "frame/pipes.h"
#include "levels/sea/drillship/s12.h"

namespace derrick {

void s12_col::triggerEnter(SceneObject& other) {
  if (object().name() != "shipCol") return;
  World& w = world();
  if (other.name() == "ironpipe") {
    w.log("end*******");
    seatPipe(w, other, {.marker = "pointer1", .local = s12::kSeat, .order = 14, .childOrder = 32});
    seated().insertPipe();
    return;
  }
  // While pipe1 is in play, pipe2 touching the ship is ignored, and the other way round.
  if (other.name() != s12::pipeInPlay()) return;
  w.log("pipe fixed*******");
  seatPipe(w, other, {.marker = "pointer1", .local = s12::kSeat, .order = 18, .childOrder = 22});
  seated().pipeMoves();
}

s12& s12_col::seated() {
  playEffect("hit2");
  play("hit2");
  return world().find("s12").get<s12>();
}

void s12_col::triggerStay(SceneObject& other) {
  if (object().name() != "holeCol" || !isCrusher(other)) return;
  digStay(
      world(), s12::holeCheck,
      {.hole = "hole", .growth = {.y = 0.8f, .speed = 1.2f, .easetype = Ease::linear}, .sound = "drilling1"});
}

DERRICK_COMPONENT(s12_col)

}  // namespace derrick
