/*
 * Fades a sprite by handing `img` to the shared fadeSprite routine.
 */
#include "frame/effects/image_fade_out.h"

#include "frame/effects/image_fade_in_out.h"
#include "platform/core/world.h"

namespace derrick {

void ImageFadeOut::start() {
  if (world().isStandIn(field(img))) return;
  startRoutine(*this, fade(true));
}

Routine ImageFadeOut::fade(bool fadeAway) {
  if (fadeAway) return fadeSprite(world(), img, false);
  // An already finished routine, so the caller gets a valid one either way.
  return []() -> Routine { co_return; }();
}

DERRICK_COMPONENT(ImageFadeOut)

}  // namespace derrick
