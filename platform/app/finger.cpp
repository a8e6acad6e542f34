/*
 * Works out what a finger could touch and plays gestures as at most one input call a frame. Reach
 * is judged by taking a collider's centre to the screen through the main camera, then back into
 * the scene for a physics hit test. The functions that make gestures only record a start, a way
 * and a length; input changes when Gesture::next() is called, once before each engine step. A
 * Gesture keeps a plain pointer to its Finger, so the Finger must outlive it.
 */
#include "platform/app/finger.h"

#include <algorithm>

#include "platform/input/draggable.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"

namespace derrick {

// ---- what it reaches ------------------------------------------------------------------------

const BoxCollider* Finger::liveCollider(const SceneObject& o) {
  const BoxCollider* c = o.tryGet<BoxCollider>();
  return c && c->enabled() ? c : nullptr;
}

std::optional<Vec3> Finger::colliderCentre(const SceneObject& o) const {
  // A collider that is switched off still gives a centre; only liveCollider() looks at the switch.
  const BoxCollider* c = o.tryGet<BoxCollider>();
  if (!c) return std::nullopt;
  return o.worldTransform().apply({c->center.x, c->center.y, 0});
}

Vec3 Finger::centre(const SceneObject& o) const { return colliderCentre(o).value_or(o.position()); }

Vec2 Finger::toScreen(Vec3 scenePoint) const {
  Camera* camera = Camera::main(world_);
  // Without a main camera the result is just a default point, so reaches() checks for the camera
  // itself.
  if (!camera) return {};
  return camera->worldToScreen(scenePoint).xy();
}

bool Finger::inPicture(Vec2 screen) const {
  Camera* camera = Camera::main(world_);
  if (!camera) return false;
  const PixelRect view = camera->viewport();
  // Both edges count as inside: a view at x 100 with width 1080 accepts 100 to 1180.
  return screen.x >= view.x && screen.x <= view.x + view.width && screen.y >= view.y &&
         screen.y <= view.y + view.height;
}

bool Finger::reaches(const SceneObject& o) const {
  Camera* camera = Camera::main(world_);
  const std::optional<Vec3> at = colliderCentre(o);
  if (!camera || !at) return false;
  const Vec2 screen = toScreen(*at);
  if (!inPicture(screen)) return false;
  // Where the input system would look for this finger.
  const Vec3 touched = camera->screenToWorld({screen.x, screen.y, 0});
  const BoxCollider* hit = world_.system<Physics>().hitTest(touched.xy());
  // The hit must be this very object, so a hit on its child or on something in front of it does
  // not count.
  return hit && &hit->object() == &o;
}

bool Finger::tappable(const SceneObject& o) const {
  const Button* b = o.tryGet<Button>();
  return o.activeInHierarchy() && b && b->enabled() && b->tapEnabled && liveCollider(o) && reaches(o);
}

bool Finger::draggable(const SceneObject& o) const {
  const Draggable* d = o.tryGet<Draggable>();
  // Unlike tappable(), this makes no reach test, so a covered object can still count as draggable.
  return o.activeInHierarchy() && d && d->enabled() && liveCollider(o);
}

// ---- gestures -------------------------------------------------------------------------------

Gesture Finger::tap(const SceneObject& o) const { return tapAt(centre(o)); }

Gesture Finger::tapAt(Vec3 scenePoint) const {
  Gesture g(*this, Gesture::Kind::tap);
  g.from_ = scenePoint;
  return g;
}

Gesture Finger::holdAt(Vec3 scenePoint, int frames) const {
  Gesture g(*this, Gesture::Kind::hold);
  g.from_ = scenePoint;
  // A negative count becomes 0, which plays like a tap: down, then up on the next frame.
  g.frames_ = std::max(0, frames);
  return g;
}

Gesture Finger::dragAt(Vec3 scenePoint, Vec3 delta, int steps) const {
  Gesture g(*this, Gesture::Kind::drag);
  g.from_ = scenePoint;
  g.delta_ = delta;
  // At least one step, because next() divides by this count.
  g.frames_ = std::max(1, steps);
  return g;
}

std::optional<Vec3> Finger::sceneOf(Vec2 screen) const {
  Camera* camera = Camera::main(world_);
  if (!camera) return std::nullopt;
  Vec3 p = camera->screenToWorld({screen.x, screen.y, 0});
  p.z = 0;
  return p;
}

Gesture Finger::press(const SceneObject& o) const {
  Gesture g(*this, Gesture::Kind::press);
  g.from_ = centre(o);
  return g;
}

Gesture Finger::hold(const SceneObject& o, int frames) const { return holdAt(centre(o), frames); }

Gesture Finger::release() const { return Gesture(*this, Gesture::Kind::release); }

Gesture Finger::drag(const SceneObject& o, Vec3 delta, int steps, std::function<bool()> until) const {
  Gesture g = dragAt(centre(o), delta, steps);
  // Kept as a reference that next() resolves each frame, so the drag notices when the object has
  // gone. dragAt() alone leaves follows_ false and has no object to lose.
  g.held_ = o.ref();
  g.follows_ = true;
  g.until_ = std::move(until);
  return g;
}

Gesture Finger::move(Vec3 from, Vec3 delta, int steps, std::function<bool()> until) const {
  Gesture g(*this, Gesture::Kind::move);
  g.from_ = from;
  g.delta_ = delta;
  g.frames_ = std::max(1, steps);
  g.until_ = std::move(until);
  return g;
}

bool Gesture::next() {
  Input& input = finger_->world().system<Input>();
  const int id = finger_->id();
  // Counts calls, including those after the end, so a finished gesture keeps returning false.
  const int step = step_++;
  auto down = [&] { input.fingerDown(id, finger_->toScreen(from_)); };
  switch (kind_) {
    case Kind::tap:
      if (step == 0) down();
      else if (step == 1) input.fingerUp(id);
      return step <= 1;
    case Kind::press:
      if (step == 0) down();
      return step == 0;
    case Kind::hold:
      if (step == 0) down();
      else if (step == frames_ + 1) input.fingerUp(id);
      // With frames_ 3, the finger goes down at step 0, rests for steps 1 to 3 and lifts at step
      // 4; step 5 returns false.
      return step <= frames_ + 1;
    case Kind::release:
      if (step == 0) input.fingerUp(id);
      return step == 0;
    case Kind::drag: {
      if (step == 0) {
        down();
        return true;
      }
      // The lift took a frame of its own, so the end is reported one call later and the finger is
      // not lifted twice.
      if (lifting_) return false;
      // The way is walked in the scene, so a finger on a moving camera still ends where it aims.
      const bool gone = (follows_ && !finger_->world().resolve(held_)) || (until_ && until_());
      // With 4 steps, calls 1 to 4 move to 0.25, 0.5, 0.75 and 1 of the way, and call 5 lifts. If
      // the object goes or `until_` holds at call 2, that call lifts instead of moving.
      if (step <= frames_ && !gone) {
        const float k = static_cast<float>(step) / static_cast<float>(frames_);
        input.fingerMove(id, finger_->toScreen(from_ + delta_ * k));
        return true;
      }
      input.fingerUp(id);
      lifting_ = true;
      return true;
    }
    case Kind::move: {
      if (step >= frames_ || (until_ && until_())) return false;
      // The finger is already down, so step 0 moves at once: 4 steps give 0.25 to 1, and the fifth
      // call returns false.
      const float k = static_cast<float>(step + 1) / static_cast<float>(frames_);
      input.fingerMove(id, finger_->toScreen(from_ + delta_ * k));
      return true;
    }
  }
  return false;
}

}  // namespace derrick
