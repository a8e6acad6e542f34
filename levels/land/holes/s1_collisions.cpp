// The first land level's branches of CollisionScript: the drill reaching the offered spot, a nail
// reaching its hole, and the hammer reaching its target above the nail. Each acts only on the
// current member of its family, on the responder of that member's own target.

#include "frame/effects/scale_btn_effect.h"
#include "frame/game_manager.h"
#include "levels/collision_script.h"
#include "levels/land/holes/s1.h"
#include "levels/land/holes/s1_drag.h"
#include "levels/land/holes/s1_nail_drag.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

namespace derrick {

namespace {

// The drill bit's contact "col" enters the spot "col" + holeCol.
void drillReached(CollisionScript& self, SceneObject& other) {
  const int n = GameManager::Instance().holeCol;
  if (other.name() != "col" || self.object().name() != s1::numbered("col", n)) return;
  World& w = self.world();
  SceneObject& drill = w.find("drill");
  SceneObject& driller = w.find("driller");
  drill.remove<s1_drag>();
  driller.remove<ScaleBtnEffect>();
  stopTweens(driller);
  self.hide(s1::numbered("pointer", n));
  drill.setLocalPosition({-8.17f - s1::positionSet, 1.56f, 0});
  self.playEffect("drills");
  self.playRandom("random");
  w.find("s1").get<s1>().drillDown();
}

// "nail" + nailCount enters its hole "col" + nailCount.
void nailInHole(CollisionScript& self, SceneObject& other) {
  const int n = GameManager::Instance().nailCount;
  if (other.name() != s1::numbered("nail", n) || self.object().name() != s1::numbered("col", n)) return;
  World& w = self.world();
  other.remove<s1_nail_drag>();
  other.remove<ScaleBtnEffect>();
  other.remove<BoxCollider>();
  stopTweens(other);
  self.playRandom("random");
  self.hide(s1::numbered("pointer", n));
  other.setLocalPosition({-8.17f - s1::nailPosX, 1.5f, 0});
  self.play("nailfix");
  w.find("s1").get<s1>().showHammer();
}

// "hammerPick" enters the target "nailcol" + nailCount above the nail.
void hammerOnNail(CollisionScript& self, SceneObject& other) {
  const int n = GameManager::Instance().nailCount;
  if (other.name() != "hammerPick" || self.object().name() != s1::numbered("nailcol", n)) return;
  World& w = self.world();
  w.log("hammering*******");
  other.remove<s1_drag>();
  other.get<BoxCollider>().setEnabled(false);
  other.remove<ScaleBtnEffect>();
  self.object().remove<BoxCollider>();
  stopTweens(other);
  self.hide(s1::numbered("pointer_", n));
  other.setLocalPosition({-9.22f - s1::hammerPosX, 1.5f, 0});
  self.playRandom("random");
  if (!self.isPlaying("hammersound")) self.play("hammersound");
  w.find("s1").get<s1>().hamerOut();
}

const CollisionScript::Branches holes{typeid(s1), {drillReached, nailInHole, hammerOnNail}};

}  // namespace

}  // namespace derrick
