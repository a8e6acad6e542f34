#include "frame/effects/scroll_script.h"

#include "platform/core/world.h"

namespace derrick {

void ScrollScript::update() {
  const float dt = world().clock().deltaTime;
  const Vec3 step{speed.x * direction.x * dt, speed.y * direction.y * dt, 0};
  SceneObject& o = object();
  // Along the object's own axes: turned with it, not stretched by its scale.
  o.setPosition(o.position() + o.worldRotation().rotate(step));
}

DERRICK_COMPONENT(ScrollScript)

}  // namespace derrick
