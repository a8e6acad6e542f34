/*
 * Counts a panel's active game time, popping it in on the first update and deactivating it at the
 * limit.
 */
#include "levels/land/holes/hide_after.h"

#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace derrick {

void HideAfter::update() {
  // Zero marks the first update after activation, since onDisable resets it.
  if (shownFor == 0) {
    object().setLocalScale({0.3f, 0.3f, 1});
    scaleTo(object(), {.x = 1, .y = 1, .time = 0.4f, .easetype = Ease::easeOutBack});
  }
  shownFor += world().clock().deltaTime;
  if (shownFor >= seconds) object().setActive(false);
}

DERRICK_COMPONENT(HideAfter)

}  // namespace derrick
