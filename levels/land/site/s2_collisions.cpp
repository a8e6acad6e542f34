// The well site's branches of CollisionScript: the digger's crusher staying in the dig spot "col",
// and the pipe in play reaching its target "pipeCol", whose responder then sinks the pipe with the
// camera following (moveDown, camMove) and offers the next one (counterCheck).

#include "frame/by_name.h"
#include "frame/dig.h"
#include "frame/game_manager.h"
#include "frame/pipes.h"
#include "levels/collision_script.h"
#include "levels/land/site/s2.h"
#include "platform/tween/tween.h"

namespace derrick {

namespace {

constexpr PipeSink kSink{.x = -0.04f, .firstDepth = -6.38f, .laterDepth = -2.4f, .time = 4};

// Each press of the down arrow lets one stay start the hole's growth and the camera's descent.
void crusherDigs(CollisionScript& self, SceneObject& other) {
  if (self.object().name() != "col" || !isCrusher(other) || !s2::digging()) return;
  digStay(self.world(), s2::holeCheck,
          {.hole = s2::digHole(),
           .growth = {.y = 1, .time = 4, .easetype = Ease::linear},
           .camera = TweenRequest{.y = -1.25f, .islocal = true, .time = 4, .easetype = Ease::linear},
           .effect = s2::cementTanker == 1 ? "drills2" : ""});
}

void pipeDelivered(CollisionScript& self, SceneObject& other) {
  if (self.object().name() != "pipeCol" || other.name() != s2::pipeInPlay()) return;
  World& w = self.world();
  seatPipe(w, other,
           {.marker = "pointer1", .dropCollider = true, .parent = "pipes", .local = {-0.04f, 1.28f, 0}});
  // Its pulse may have stopped mid-swing: the pipes stack only at their own length.
  other.setLocalScale({1, 1, 1});
  rotateTo(other, {.z = 0,
                   .islocal = true,
                   .time = 1,
                   .easetype = Ease::linear,
                   .oncomplete = "moveDown",
                   .oncompletetarget = self.object().ref()});
  panCamera(w, -1.25f, 4);
}

void moveDown(Component& self, int) {
  World& w = self.world();
  playEffect(w, "hit1");
  playRandom(w, "voice");
  kSink.sink(w.find(s2::pipeInPlay()), GameManager::Instance().pipeCount, "camMove", self.object().ref());
}

void camMove(Component& self, int) { panCamera(self.world(), 3.18f, 4, "counterCheck", self.object().ref()); }

void counterCheck(Component& self, int) { self.world().find("s2").get<s2>().dragPipes(); }

const CollisionScript::Branches site{
    typeid(s2),
    {pipeDelivered},
    {crusherDigs},
    {Method{"moveDown", moveDown}, Method{"camMove", camMove}, Method{"counterCheck", counterCheck}}};

}  // namespace

}  // namespace derrick
