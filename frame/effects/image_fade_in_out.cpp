#include "frame/effects/image_fade_in_out.h"

#include "platform/core/world.h"
#include "platform/ui/sprite.h"

namespace derrick {

Routine fadeSprite(World& world, ObjectRef img, bool away) {
  // Found anew each frame: the image may go with its scene object while the fade runs.
  auto paint = [&world, img](float alpha) {
    SceneObject* o = world.resolve(img);
    if (o) o->get<Sprite>().color = white(alpha);
    return o != nullptr;
  };
  if (away) {
    for (float a = 1; a >= 0; a -= world.clock().deltaTime) {
      if (!paint(a)) co_return;
      co_await nextFrame();
    }
  } else {
    for (float a = 0; a <= 1; a += world.clock().deltaTime) {
      if (!paint(a)) co_return;
      co_await nextFrame();
    }
  }
}

void ImageFadeInOut::start() {
  if (world().isStandIn(field(img))) return;
  startRoutine(*this, fade(false));
}

Routine ImageFadeInOut::fade(bool fadeAway) { return fadeSprite(world(), img, fadeAway); }

DERRICK_COMPONENT(ImageFadeInOut)

}  // namespace derrick
