/*
 * Serves two objects with one handle, telling the drill from the hammer by the name of the object
 * it sits on. Pressing pauses the running tweens, raises the sorting order to 60 and shows the
 * target's marker; releasing resumes the tweens, hides the marker and puts the object back at its
 * stored position.
 */
#include "levels/land/holes/s1_drag.h"

#include "frame/effects/scale_btn_effect.h"
#include "frame/game_manager.h"
#include "levels/land/holes/s1.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/sprite.h"

namespace derrick {

bool s1_drag::isDrill() const { return object().name() == "drill"; }
bool s1_drag::isHammer() const { return object().name() == "hammerPick"; }

int s1_drag::homeSortingOrder() { return world().find("driller").get<Sprite>().sortingOrder; }

void s1_drag::downWork() {
  const GameManager& gm = GameManager::Instance();
  if (isDrill()) {
    SceneObject& driller = world().find("driller");
    // The handle sits on "drill", but the tweens, the scale effect and the sorting order belong to
    // "driller".
    pauseTweens(driller);
    driller.get<ScaleBtnEffect>().setEnabled(false);
    setSortingOrder(driller, 60);
    showMarker(s1::numbered("pointer", gm.holeCol), 1);
    play("downsound");
  } else if (isHammer()) {
    // Here the tweens and the effect are on the dragged object itself; only the sorting order goes
    // to the separate "hammer".
    pauseTweens(object());
    object().get<ScaleBtnEffect>().setEnabled(false);
    setSortingOrder(world().find("hammer"), 60);
    showMarker(s1::numbered("pointer_", gm.nailCount), 1);
  }
}

void s1_drag::releaseWork() {
  const GameManager& gm = GameManager::Instance();
  if (isDrill()) {
    SceneObject& driller = world().find("driller");
    resumeTweens(driller);
    driller.get<ScaleBtnEffect>().setEnabled(true);
    setSortingOrder(driller, sort_ord);
    object().setPosition(pos);
    hideMarker(s1::numbered("pointer", gm.holeCol));
  } else if (isHammer()) {
    // The head keeps sorting order 60.
    resumeTweens(object());
    object().get<ScaleBtnEffect>().setEnabled(true);
    object().setPosition(pos);
    hideMarker(s1::numbered("pointer_", gm.nailCount));
  }
}

DERRICK_COMPONENT(s1_drag)

}  // namespace derrick
