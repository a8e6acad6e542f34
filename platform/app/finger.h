#pragma once
// Finger: what a child's finger can reach, and the gestures it makes, frame by frame. The script
// player plays its commands through it and the tests play scenes through the same code, so
// "tappable" and "a drag" mean one thing everywhere.
//
//   Finger finger(world);
//   if (finger.tappable(button))
//     for (Gesture tap = finger.tap(button); tap.next();) engine.step(dt);  // one frame a move

#include <functional>
#include <optional>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace derrick {

class BoxCollider;
class Finger;

// One gesture as the finger's moves, one for each frame.
class Gesture {
 public:
  // Puts the finger's move for the coming frame into the input; false once the gesture is over
  // (then no frame is owed).
  bool next();

 private:
  friend class Finger;
  enum class Kind { tap, press, hold, release, drag, move };
  Gesture(const Finger& finger, Kind kind) : finger_(&finger), kind_(kind) {}

  const Finger* finger_;
  Kind kind_;
  Vec3 from_{};     // scene point of the touch-down
  Vec3 delta_{};    // a drag's way, in scene units
  int frames_ = 0;  // a hold's frames, or a drag's steps
  ObjectRef held_{};
  std::function<bool()> until_{};
  int step_ = 0;
  bool lifting_ = false;
  bool follows_ = false;  // a drag of an object, which lifts when the object is gone
};

class Finger {
 public:
  explicit Finger(World& world, int id = 0) : world_(world), id_(id) {}

  // ---- what it reaches ----------------------------------------------------------------------
  // A collider that is there and switched on; nullptr otherwise.
  [[nodiscard]] static const BoxCollider* liveCollider(const SceneObject& o);
  // Where a finger touches an object: the centre of its collider (in the scene).
  [[nodiscard]] std::optional<Vec3> colliderCentre(const SceneObject& o) const;
  // The same, or the object's position when it has no collider (a drag's target).
  [[nodiscard]] Vec3 centre(const SceneObject& o) const;
  [[nodiscard]] Vec2 toScreen(Vec3 scenePoint) const;
  // Inside the visible picture: on the screen and not in the bars beside or above it.
  [[nodiscard]] bool inPicture(Vec2 screen) const;
  // A finger on the centre of o's collider lands inside the picture and on o: o is not off
  // screen, not covered, not grown to nothing.
  [[nodiscard]] bool reaches(const SceneObject& o) const;
  // The one meaning of "tappable": active, a button with its tap handling on, a collider
  // switched on, and reached by a finger.
  [[nodiscard]] bool tappable(const SceneObject& o) const;
  // Active, with a drag handle and a collider switched on.
  [[nodiscard]] bool draggable(const SceneObject& o) const;

  // ---- gestures -----------------------------------------------------------------------------
  // Down on the centre of o's collider for one frame, then up (one more frame).
  [[nodiscard]] Gesture tap(const SceneObject& o) const;
  // Down on o; the finger stays down after its one frame.
  [[nodiscard]] Gesture press(const SceneObject& o) const;
  // Down on o, `frames` frames more, then up.
  [[nodiscard]] Gesture hold(const SceneObject& o, int frames) const;
  [[nodiscard]] Gesture release() const;
  // Down on o's collider centre, then `steps` moves in a straight line by `delta` (scene units),
  // one a frame, then up. The finger lifts early when o is gone or `until` holds.
  [[nodiscard]] Gesture drag(const SceneObject& o, Vec3 delta, int steps,
                             std::function<bool()> until = {}) const;
  // A finger that is down at the scene point `from` moves by `delta` in `steps`, one a frame, and
  // stays down; it stops early when `until` holds.
  [[nodiscard]] Gesture move(Vec3 from, Vec3 delta, int steps, std::function<bool()> until = {}) const;
  // The same gestures at a scene point, whatever lies there (random play, `tap at X Y`).
  [[nodiscard]] Gesture tapAt(Vec3 scenePoint) const;
  [[nodiscard]] Gesture holdAt(Vec3 scenePoint, int frames) const;
  [[nodiscard]] Gesture dragAt(Vec3 scenePoint, Vec3 delta, int steps) const;
  // The scene point under a screen pixel (the main camera's), or nothing without a camera.
  [[nodiscard]] std::optional<Vec3> sceneOf(Vec2 screen) const;

  [[nodiscard]] World& world() const { return world_; }
  [[nodiscard]] int id() const { return id_; }

 private:
  World& world_;
  int id_;
};

}  // namespace derrick
