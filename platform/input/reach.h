#pragma once
// Reach: what a child's finger can reach in the current scene, the one meaning of "tappable" and
// "draggable". The script player, the tests (both through platform/app/finger.h) and the game's
// own idle hint ask it the same questions, so they agree on what a finger can do.
//
//   Reach reach(world);
//   if (reach.tappable(button)) ...   // active, tap handling on, collider on, and a finger lands on it

#include <optional>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace derrick {

class BoxCollider;

class Reach {
 public:
  explicit Reach(World& world) : world_(world) {}

  // A collider that is there and switched on; nullptr otherwise.
  [[nodiscard]] static const BoxCollider* liveCollider(const SceneObject& o);
  // Where a finger touches an object: the centre of its collider (in the scene).
  [[nodiscard]] std::optional<Vec3> colliderCentre(const SceneObject& o) const;
  // The same, or the object's position when it has no collider (a drag's target).
  [[nodiscard]] Vec3 centre(const SceneObject& o) const;
  [[nodiscard]] Vec2 toScreen(Vec3 scenePoint) const;
  // Inside the visible picture: on the screen and not in the bars beside or above it.
  [[nodiscard]] bool inPicture(Vec2 screen) const;
  [[nodiscard]] bool inPicture(Vec3 scenePoint) const { return inPicture(toScreen(scenePoint)); }
  // A finger on the centre of o's collider lands inside the picture and on o: o is not off
  // screen, not covered, not grown to nothing.
  [[nodiscard]] bool reaches(const SceneObject& o) const;
  // Active, a button with its tap handling on, a collider switched on, and reached by a finger.
  [[nodiscard]] bool tappable(const SceneObject& o) const;
  // Active, with a drag handle and a collider switched on.
  [[nodiscard]] bool draggable(const SceneObject& o) const;

  [[nodiscard]] World& world() const { return world_; }

 private:
  World& world_;
};

}  // namespace derrick
