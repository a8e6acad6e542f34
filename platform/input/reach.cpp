/*
 * Answers whether a finger could tap or drag an object. For taps it repeats the path of a real
 * touch: collider centre to screen, picture check, back to the scene, then the physics hit test.
 * Nothing is cached, so each answer reflects the scene at that moment.
 */
#include "platform/input/reach.h"

#include "platform/input/draggable.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"

namespace derrick {

const BoxCollider* Reach::liveCollider(const SceneObject& o) {
  const BoxCollider* c = o.tryGet<BoxCollider>();
  return c && c->enabled() ? c : nullptr;
}

std::optional<Vec3> Reach::colliderCentre(const SceneObject& o) const {
  const BoxCollider* c = o.tryGet<BoxCollider>();
  if (!c) return std::nullopt;
  return o.worldTransform().apply({c->center.x, c->center.y, 0});
}

Vec3 Reach::centre(const SceneObject& o) const { return colliderCentre(o).value_or(o.position()); }

Vec2 Reach::toScreen(Vec3 scenePoint) const {
  Camera* camera = Camera::main(world_);
  if (!camera) return {};
  return camera->worldToScreen(scenePoint).xy();
}

bool Reach::inPicture(Vec2 screen) const {
  Camera* camera = Camera::main(world_);
  if (!camera) return false;
  const PixelRect view = camera->viewport();
  // Edges count as inside: a view at x 100 with width 800 accepts 100 through 900.
  return screen.x >= view.x && screen.x <= view.x + view.width && screen.y >= view.y &&
         screen.y <= view.y + view.height;
}

bool Reach::reaches(const SceneObject& o) const {
  Camera* camera = Camera::main(world_);
  const std::optional<Vec3> at = colliderCentre(o);
  if (!camera || !at) return false;
  const Vec2 screen = toScreen(*at);
  if (!inPicture(screen)) return false;
  // Where the input system would look for this finger.
  const Vec3 touched = camera->screenToWorld({screen.x, screen.y, 0});
  const BoxCollider* hit = world_.system<Physics>().hitTest(touched.xy());
  // hitTest() returns a single winner, so an object that loses to another at this point is not
  // reached.
  return hit && &hit->object() == &o;
}

bool Reach::tappable(const SceneObject& o) const {
  const Button* b = o.tryGet<Button>();
  return o.activeInHierarchy() && b && b->enabled() && b->tapEnabled && liveCollider(o) && reaches(o);
}

bool Reach::draggable(const SceneObject& o) const {
  const Draggable* d = o.tryGet<Draggable>();
  // Unlike tappable(), this does not ask reaches(), so a covered handle still counts.
  return o.activeInHierarchy() && d && d->enabled() && liveCollider(o);
}

}  // namespace derrick
